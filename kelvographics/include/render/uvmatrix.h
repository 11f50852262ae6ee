#pragma once
// The texture-coordinate transform of a drawn scene entry: the frame of its
// texture animation, replaced by its texture scroll when it has one; the
// identity without either.

#include "matrix4.h"
#include "scene/scene.h"

namespace KelvoGFX {

class TextureAnimation;

// The translation to the animation's current frame: frame = (int)(time /
// frame length) mod frame count, laid out row by row over columns x rows.
KMAT::Matrix4 AnimationFrameMatrix(const TextureAnimation& animation);
KMAT::Matrix4 EntryUVMatrix(const Scene::SceneEntity& entry);

}  // namespace KelvoGFX
