/*
 * Lets the engine reach the editor frame's camera through a function pointer, answering empty
 * while no frame exists instead of creating one.
 */
#include "gamehooks.h"

#include "game/editorcamerahook.h"
#include "gamemainframe.h"

namespace KEDT {

namespace {

KUTL::KelvoPointer<KelvoGFX::iCamera> FrameCamera() {
    GameMainFrame* frame = GameMainFrame::Existing();
    return frame ? frame->GetCamera() : KUTL::KelvoPointer<KelvoGFX::iCamera>();
}

}  // namespace

void ConnectGameHooks() { VRN::SetEditorCameraHook(&FrameCamera); }

}  // namespace KEDT
