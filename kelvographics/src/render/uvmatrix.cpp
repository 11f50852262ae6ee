/*
 * Picks the texture coordinate transform of a scene entry: its scroll matrix if it has one,
 * otherwise the offset of its current animation frame, otherwise identity.
 */
#include "render/uvmatrix.h"

#include <cmath>

#include "scene/textureanimation.h"

namespace KelvoGFX {

KMAT::Matrix4 AnimationFrameMatrix(const TextureAnimation& animation) {
    const TextureAnimationInfo* info = animation.m_info.Get();
    if (info == nullptr) {
        return KMAT::Matrix4::Identity();
    }
    // The description keeps every count at least 1 and the length positive.
    const double frames = std::trunc(static_cast<double>(animation.m_time) / info->GetFrameLength());
    // Wrapping as a double keeps large quotients within integer range. With 8 frames of length
    // 0.5, time 5 gives frame 2, and time -1 gives -2, raised to 6. On a 4x2 sheet, frame 6 is
    // column 2, row 1: offset 0.5, 0.5.
    int64_t frame = static_cast<int64_t>(std::fmod(frames, static_cast<double>(info->GetFrameCount())));
    if (frame < 0) {
        frame += info->GetFrameCount();
    }
    const int64_t column = frame % info->GetColumns();
    const int64_t row = frame / info->GetColumns();
    return KMAT::Matrix4::Translation(static_cast<float>(column) / static_cast<float>(info->GetColumns()),
                                      static_cast<float>(row) / static_cast<float>(info->GetRows()), 0.0f);
}

KMAT::Matrix4 EntryUVMatrix(const Scene::SceneEntity& entry) {
    if (entry.m_scroll != nullptr) {
        return entry.m_scroll->GetMatrix();
    }
    if (entry.m_animation != nullptr) {
        return AnimationFrameMatrix(*entry.m_animation);
    }
    return KMAT::Matrix4::Identity();
}

}  // namespace KelvoGFX
