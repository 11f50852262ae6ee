#pragma once
// The per-node records the scene manager advances every frame: a running
// texture animation and a texture scroll.

#include "kelvopointer.h"
#include "matrix4.h"
#include "resources/textureanimationinfo.h"

namespace KelvoGFX {

// A running texture animation of a node: its time in seconds and its
// description (frame count and length).
class TextureAnimation {
public:
    explicit TextureAnimation(const KUTL::KelvoPointer<TextureAnimationInfo>& info) : m_info(info) {}

    float m_time = 0.0f;
    KUTL::KelvoPointer<TextureAnimationInfo> m_info;
};

// A node's texture scroll: the offset moves against the speed every frame
// while enabled; scale and offset make the texture transform.
class TextureScroll {
public:
    // scale(scaleU, scaleV, 0) x translation(offsetU, offsetV): u' = scaleU
    // (u + offsetU), v' = scaleV (v + offsetV), and no third coordinate.
    KMAT::Matrix4 GetMatrix() const {
        KMAT::Matrix4 scale = KMAT::Matrix4::Scale(m_scaleU, m_scaleV, 0.0f);
        return scale * KMAT::Matrix4::Translation(m_offsetU, m_offsetV, 0.0f);
    }

    bool m_enabled = true;
    float m_speedU = 0.0f;
    float m_speedV = 0.1f;
    float m_scaleU = 1.0f;
    float m_scaleV = 1.0f;
    float m_offsetU = 0.0f;
    float m_offsetV = 0.0f;
};

}  // namespace KelvoGFX
