// Opens the game's 640 x 480 window, creates the graphics device on it and
// runs the device's frame (RenderScene, then Present) until it exits. Over
// the device's cleared frame the top-left quarter is painted red and the rest
// blue, so a screenshot shows whether the picture is upright.
//
//   kelvo_window_smoke [--frames N] [--seconds S]
//
// Without options it presents 60 frames and exits. With --seconds it keeps
// presenting for that long (for a screenshot taken meanwhile); the window's
// close button or Alt+F4 ends it early.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "d3d9/d3d9.h"
#include "device/dxdevice.h"
#include "window/kelvowindow.h"

namespace {

// Paints the orientation marks into the back buffer after the device's frame.
bool PaintMarks(IDirect3DDevice9* device) {
    const D3DRECT topLeft = {0, 0, 320, 240};
    return SUCCEEDED(device->BeginScene()) &&
           SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(20, 40, 160), 1.0f, 0)) &&
           SUCCEEDED(device->Clear(1, &topLeft, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 30, 30), 1.0f, 0)) &&
           SUCCEEDED(device->EndScene());
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
    double seconds = 0.0;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 < argc && std::strcmp(argv[i], "--frames") == 0) {
            frames = std::atoi(argv[i + 1]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--seconds S]\n", argv[0]);
            return 2;
        }
    }

    static int instance = 0;
    KelvoGFX::KelvoWindow::SetApplicationInstance(&instance);
    KelvoGFX::KelvoWindow::Create(false, 640, 480);
    KelvoGFX::KelvoWindow* window = KelvoGFX::KelvoWindow::Get();
    if (window == nullptr || window->GetHandle() == nullptr) {
        std::fprintf(stderr, "The window could not be made.\n");
        delete window;
        return 1;
    }
    window->SetWindowStyle(640, 480);

    KelvoGFX::DXDevice* device = KelvoGFX::DXDevice::Create(window->GetHandle(), false, 640, 480);
    if (device == nullptr) {
        std::fprintf(stderr, "The graphics device could not be made.\n");
        delete window;
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    auto previous = start;
    int presented = 0;
    int result = 0;
    bool quit = false;
    while (!quit) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        auto now = std::chrono::steady_clock::now();
        double elapsed = std::chrono::duration<double>(now - start).count();
        if (quit || (seconds > 0.0 ? elapsed >= seconds : presented >= frames)) {
            break;
        }
        float dt = std::chrono::duration<float>(now - previous).count();
        previous = now;
        KelvoGFX::GRESULT rendered = device->RenderScene(dt);
        if (rendered == KelvoGFX::GR_OK && !PaintMarks(device->GetD3DDevice())) {
            std::fprintf(stderr, "Painting the marks failed.\n");
            result = 1;
            break;
        }
        KelvoGFX::GRESULT shown = device->Present();
        if (rendered != KelvoGFX::GR_OK || shown != KelvoGFX::GR_OK) {
            std::fprintf(stderr, "Frame %d failed: RenderScene %d, Present %d\n", presented, rendered, shown);
            result = 1;
            break;
        }
        ++presented;
        if (seconds > 0.0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    std::printf("Frames presented: %d\n", presented);
    delete device;
    delete window;
    return result;
}
