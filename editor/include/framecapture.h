#pragma once
// The next frame the graphics device presents, read back from its back
// buffer: the viewport's picture as the device drew it (a window device
// context of a GL canvas holds none of its pixels).

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/image.h>

namespace KEDT {

// Opaque RGB bytes from RGBA floats (top row first), each channel clamped
// to 0..1 and rounded.
std::vector<uint8_t> ToRgbBytes(const std::vector<float>& rgba);

class FrameCapture {
public:
    FrameCapture() = default;
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;
    // Removes its present hook when one is still waiting.
    ~FrameCapture();

    // The next present reads the back buffer (a request already waiting
    // stays the one).
    void Request();
    // The frame read since the request, once; the present hook removed then.
    // Nothing while no present has happened.
    std::optional<wxImage> Take();
    // The request dropped, its present hook removed.
    void Cancel();
    bool IsWaiting() const { return m_hooked; }

private:
    bool m_hooked = false;
    bool m_read = false;
    std::vector<uint8_t> m_rgb;
    unsigned m_width = 0;
    unsigned m_height = 0;
};

}  // namespace KEDT
