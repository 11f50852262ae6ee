/*
 * Gives the command line tools their options, a window with a graphics device, and a frame loop.
 * The options are parsed first, ToolWindow::Open then makes the window and the device on its
 * handle, and RunFrames draws until the frame or time limit, a quit message or a failure. The
 * caller's hooks run inside each frame, and RunFrames returns 0 or 1, fit for use as the exit
 * code.
 */
#include "toolframe.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "device/dxdevice.h"
#include "window/kelvowindow.h"

namespace tools {

// Options left out keep the values the caller put in. Text that is not a number reads as 0.
bool ParseRunOptions(int argc, char** argv, RunOptions* options) {
    for (int i = 1; i < argc; i += 2) {
        // Options come in pairs; a name without its value falls through to the usage text.
        if (i + 1 < argc && std::strcmp(argv[i], "--frames") == 0) {
            options->frames = std::atoi(argv[i + 1]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--seconds") == 0) {
            options->seconds = std::atof(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--seconds S]\n", argv[0]);
            return false;
        }
    }
    return true;
}

std::unique_ptr<ToolWindow> ToolWindow::Open(int width, int height) {
    // Static, so its address stays valid after Open returns.
    static int instance = 0;
    KelvoGFX::KelvoWindow::SetApplicationInstance(&instance);
    KelvoGFX::KelvoWindow::Create(false, width, height);
    KelvoGFX::KelvoWindow* window = KelvoGFX::KelvoWindow::Get();
    if (window == nullptr || window->GetHandle() == nullptr) {
        std::fprintf(stderr, "The window could not be made.\n");
        delete window;
        return nullptr;
    }
    window->SetWindowStyle(width, height);
    KelvoGFX::DXDevice* device = KelvoGFX::DXDevice::Create(window->GetHandle(), false, width, height);
    if (device == nullptr) {
        std::fprintf(stderr, "The graphics device could not be made.\n");
        delete window;
        return nullptr;
    }
    return std::unique_ptr<ToolWindow>(new ToolWindow(window, device));
}

ToolWindow::~ToolWindow() {
    // The device was made on the window's handle, so it goes before the window.
    delete m_device;
    delete m_window;
}

int RunFrames(KelvoGFX::DXDevice* device, const RunOptions& options, const FrameHooks& hooks) {
    const auto start = std::chrono::steady_clock::now();
    auto previous = start;
    int presented = 0;
    int result = 0;
    bool quit = false;
    while (!quit) {
        MSG msg;
        // Empties the message queue before each frame, so the window stays responsive; a quit
        // message ends the run without drawing another.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        // A time above 0 overrides the frame count. The test comes before drawing, so 0 frames
        // presents nothing.
        if (quit || (options.seconds > 0.0 ? elapsed >= options.seconds : presented >= options.frames)) {
            break;
        }
        const float dt = std::chrono::duration<float>(now - previous).count();
        previous = now;
        if (hooks.before) hooks.before(presented, dt);
        const KelvoGFX::GRESULT rendered = device->RenderScene(dt);
        // Runs between drawing and presenting, and only after a good render. If it returns false,
        // the run ends with 1 and this frame is neither shown nor counted.
        if (rendered == KelvoGFX::GR_OK && hooks.after && !hooks.after()) {
            result = 1;
            break;
        }
        const KelvoGFX::GRESULT shown = device->Present();
        if (rendered != KelvoGFX::GR_OK || shown != KelvoGFX::GR_OK) {
            std::fprintf(stderr, "Frame %d failed: RenderScene %d, Present %d\n", presented, rendered, shown);
            result = 1;
            break;
        }
        ++presented;
        if (options.seconds > 0.0) {
            // Holds a timed run to about 60 frames a second at most; a counted run goes as fast as
            // it can.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    std::printf("Frames presented: %d\n", presented);
    return result;
}

}  // namespace tools
