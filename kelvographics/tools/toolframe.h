#pragma once
// What the window tools share: their command line (--frames N, --seconds S),
// the game window with the graphics device on it, and the frame loop that
// presents through the device until the run is over.

#include <functional>
#include <memory>

namespace KelvoGFX {
class DXDevice;
class KelvoWindow;
}  // namespace KelvoGFX

namespace tools {

struct RunOptions {
    int frames = 0;
    // When above 0, frames are presented for that long instead.
    double seconds = 0.0;
};

// Reads --frames N and --seconds S over the defaults; anything else prints
// the usage line and gives false.
bool ParseRunOptions(int argc, char** argv, RunOptions* options);

// The game window of the given size and the device on it.
class ToolWindow {
public:
    // Null, with the reason on standard error, when either cannot be made.
    static std::unique_ptr<ToolWindow> Open(int width, int height);
    // Deletes the device, then the window.
    ~ToolWindow();
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;

    KelvoGFX::DXDevice* GetDevice() const { return m_device; }

private:
    ToolWindow(KelvoGFX::KelvoWindow* window, KelvoGFX::DXDevice* device) : m_window(window), m_device(device) {}

    KelvoGFX::KelvoWindow* m_window;
    KelvoGFX::DXDevice* m_device;
};

struct FrameHooks {
    // Before the device's frame: the frame's number from 0 and its seconds.
    std::function<void(int frame, float dt)> before;
    // After a frame that rendered, before it is presented; false ends the run
    // as failed.
    std::function<bool()> after;
};

// Renders and presents frames until the options' count or time is reached or
// the window is closed (sleeping 16 ms between frames of a timed run), then
// prints "Frames presented: N". 0, or 1 when a frame failed (said on
// standard error).
int RunFrames(KelvoGFX::DXDevice* device, const RunOptions& options, const FrameHooks& hooks);

}  // namespace tools
