/*
 * Keeps one hook that supplies the editor's view camera, and answers an empty pointer while no
 * hook is set.
 */
#include "game/editorcamerahook.h"

#include "scene/icamera.h"

namespace VRN {

namespace {
EditorCameraHook g_editorCameraHook = nullptr;
}

void SetEditorCameraHook(EditorCameraHook hook) { g_editorCameraHook = hook; }

KUTL::KelvoPointer<KelvoGFX::iCamera> GetEditorViewCamera() {
    return g_editorCameraHook ? g_editorCameraHook() : KUTL::KelvoPointer<KelvoGFX::iCamera>();
}

}  // namespace VRN
