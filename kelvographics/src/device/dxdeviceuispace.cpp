// The 1280 x 720 UI space and picking.

#include <cmath>

#include "scene/camera.h"
#include "device/dxdevice.h"

namespace KelvoGFX {

namespace {

constexpr float kVirtualWidth = 1280.0f;
constexpr float kVirtualHeight = 720.0f;
constexpr float kBand = 0.5625f;  // 720 / 1280

}  // namespace

// The band's formulas are used in the form y' = y / 720 * band + top, with
// band = 0.5625 * W and top = (H - band) / 2: the same values as through
// d = H / W, without the float rounding that puts (1280, 720) of a 1280 x 1024
// back buffer at 871 instead of 872.
void DXDevice::VirtualToScreen(int* x, int* y, int* width, int* height) {
    if (m_backBufferWidth <= 0 || m_backBufferHeight <= 0) {
        return;
    }
    const float w = static_cast<float>(m_backBufferWidth);
    const float h = static_cast<float>(m_backBufferHeight);
    const float band = kBand * w;
    const float top = (h - band) * 0.5f;
    if (x != nullptr) *x = static_cast<int>(static_cast<float>(*x) / kVirtualWidth * w);
    if (y != nullptr) *y = static_cast<int>(static_cast<float>(*y) / kVirtualHeight * band + top);
    if (width != nullptr) *width = static_cast<int>(static_cast<float>(*width) / kVirtualWidth * w);
    if (height != nullptr) *height = static_cast<int>(static_cast<float>(*height) / kVirtualHeight * band);
}

void DXDevice::ScreenToVirtual(int* x, int* y, int* width, int* height) {
    if (m_backBufferWidth <= 0 || m_backBufferHeight <= 0) {
        return;
    }
    const float w = static_cast<float>(m_backBufferWidth);
    const float h = static_cast<float>(m_backBufferHeight);
    const float band = kBand * w;
    const float top = (h - band) * 0.5f;
    if (x != nullptr) *x = static_cast<int>(static_cast<float>(*x) * kVirtualWidth / w);
    if (y != nullptr) *y = static_cast<int>((static_cast<float>(*y) - top) / band * kVirtualHeight);
    if (width != nullptr) *width = static_cast<int>(static_cast<float>(*width) * kVirtualWidth / w);
    if (height != nullptr) *height = static_cast<int>(static_cast<float>(*height) / band * kVirtualHeight);
}

void DXDevice::WorldToVirtual(const KUTL::KelvoPointer<iCamera>& camera, const KMAT::Vector3& point, int* x, int* y) {
    Camera* own = AsOwnCamera(camera);
    if (own == nullptr) {
        return;
    }
    KMAT::Matrix4 worldToClip;
    own->GetTransform(SPACE_WORLD, SPACE_CLIP, &worldToClip);
    KMAT::Vector4 clip = worldToClip * KMAT::Vector4(point.x, point.y, point.z, 1.0f);
    if (clip.w == 0.0f) {
        return;  // the point lies in the eye's plane: it has no place on screen
    }
    if (x != nullptr) *x = static_cast<int>(clip.x / clip.w * 640.0f + 640.0f);
    if (y != nullptr) *y = static_cast<int>(clip.y / clip.w * -360.0f + 360.0f);
}

bool DXDevice::GetPickRay(const KUTL::KelvoPointer<iCamera>& camera, int x, int y, KMAT::Ray* ray) {
    Camera* own = AsOwnCamera(camera);
    if (own == nullptr || ray == nullptr) {
        return false;
    }
    const Viewport viewport = own->GetViewport();
    if (x < viewport.x || x >= viewport.x + viewport.width || y < viewport.y || y >= viewport.y + viewport.height) {
        return false;
    }
    const float t = std::tan(own->GetFieldOfView() / 2.0f);
    const float vw = static_cast<float>(viewport.width);
    const float vh = static_cast<float>(viewport.height);
    KMAT::Vector4 view((2.0f * static_cast<float>(x - viewport.x) / vw - 1.0f) * (vw / vh) * t,
                       -(2.0f * static_cast<float>(y - viewport.y) / vh - 1.0f) * t, -1.0f, 0.0f);
    KMAT::Matrix4 viewToWorld;
    own->GetTransform(SPACE_VIEW, SPACE_WORLD, &viewToWorld);
    KMAT::Vector3 direction = (viewToWorld * view).XYZ();
    direction.Normalize();
    ray->origin = KMAT::Vector3(own->m_position.x, own->m_position.y, own->m_position.z, 1.0f);
    ray->direction = KMAT::Vector3(direction.x, direction.y, direction.z, 0.0f);
    return true;
}

bool DXDevice::PickPlane(const KUTL::KelvoPointer<iCamera>& camera, int x, int y, const KMAT::Plane& plane,
                         KMAT::Vector3* point) {
    KMAT::Ray ray;
    if (AsOwnCamera(camera) == nullptr || !GetPickRay(camera, x, y, &ray)) {
        return false;
    }
    if (point != nullptr) {
        *point = plane.IntersectRay(ray, 1e-6f);
    }
    return true;
}

}  // namespace KelvoGFX
