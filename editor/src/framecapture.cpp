/*
 * Copies one presented frame into a wxImage. Request installs a present hook that reads render
 * target 0, and Take, polled afterwards, removes the hook and returns the image once the pixels
 * are there. Cancel drops a request at whatever stage it is.
 */
#include "framecapture.h"

#include <cmath>
#include <cstring>

#include "d3d9/layer.h"

namespace KEDT {

std::vector<uint8_t> ToRgbBytes(const std::vector<float>& rgba) {
    std::vector<uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    // Alpha is dropped, and an incomplete last pixel is ignored.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            const float value = rgba[i + c];
            // Not-a-number reads as black.
            const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
            // Rounds to nearest: 0.5 becomes 127.5 and then 128.
            rgb.push_back(static_cast<uint8_t>(std::lround(clamped * 255.0f)));
        }
    }
    return rgb;
}

// The hook captures this, so it must not outlive the object.
FrameCapture::~FrameCapture() { Cancel(); }

void FrameCapture::Cancel() {
    if (!m_hooked) return;
    D3D9Layer::SetPresentHook({});
    m_hooked = false;
    m_read = false;
    m_rgb.clear();
}

void FrameCapture::Request() {
    if (m_hooked) return;
    m_hooked = true;
    m_read = false;
    D3D9Layer::SetPresentHook([this](IDirect3DDevice9* device) {
        // Once per request: later presents before the take change nothing.
        if (m_read) return;
        IDirect3DSurface9* target = nullptr;
        // A failed read leaves m_read false, so the next present tries again.
        if (device->GetRenderTarget(0, &target) != D3D_OK || !target) return;
        std::vector<float> rgba;
        UINT width = 0;
        UINT height = 0;
        if (D3D9Layer::ReadSurface(device, target, &rgba, &width, &height) == D3D_OK && width && height) {
            m_rgb = ToRgbBytes(rgba);
            m_width = width;
            m_height = height;
            // Take copies by this size, so the frame counts as read only when the bytes fill the
            // image exactly.
            m_read = m_rgb.size() == static_cast<std::size_t>(width) * height * 3;
        }
        // GetRenderTarget added a reference.
        target->Release();
    });
}

std::optional<wxImage> FrameCapture::Take() {
    if (!m_hooked || !m_read) return std::nullopt;
    D3D9Layer::SetPresentHook({});
    m_hooked = false;
    m_read = false;
    // The pixels are not cleared first, since the copy overwrites them all.
    wxImage image(static_cast<int>(m_width), static_cast<int>(m_height), false);
    std::memcpy(image.GetData(), m_rgb.data(), m_rgb.size());
    m_rgb.clear();
    return image;
}

}  // namespace KEDT
