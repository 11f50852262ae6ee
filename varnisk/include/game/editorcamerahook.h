#pragma once
// The level editor's viewport camera as the game reaches it: through a hook
// the editor sets when it starts, so the game never links the editor.

#include "kelvopointer.h"

namespace KelvoGFX {
class iCamera;
}

namespace VRN {

using EditorCameraHook = KUTL::KelvoPointer<KelvoGFX::iCamera> (*)();

// Null unsets it.
void SetEditorCameraHook(EditorCameraHook hook);
// The hook's answer; empty while no hook is set.
KUTL::KelvoPointer<KelvoGFX::iCamera> GetEditorViewCamera();

}  // namespace VRN
