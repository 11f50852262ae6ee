// Opens the game's 640 x 480 window, creates a device on it, clears and
// presents frames through the Direct3D layer, and exits. The top-left quarter
// is red and the rest blue, so a screenshot shows whether the picture is
// upright.
//
//   kelvo_window_smoke [--frames N] [--seconds S]
//
// With --seconds it keeps presenting for that long (for a screenshot taken
// meanwhile); the window's close button or Alt+F4 ends it early.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "d3d9/d3d9.h"
#include "kelvowindow.h"

namespace {

// Prints the result code as an unsigned decimal and returns 1, so that callers can use the call as
// their exit code.
int Fail(const char* what, HRESULT hr) {
    std::fprintf(stderr, "%s failed: %u\n", what, static_cast<unsigned>(hr));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
    double seconds = 0.0;
    // Options are read in pairs of name and value. A last name without a value ends the loop
    // unread, so "--frames" alone keeps the default of 60.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) {
            // atoi gives 0 for text that isn't a number, and then no frame is presented.
            frames = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--seconds S]\n", argv[0]);
            return 2;
        }
    }

    // Only the address matters, as a non-null instance handle; static keeps it valid until the
    // program ends.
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

    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = 640;
    parameters.BackBufferHeight = 480;
    parameters.BackBufferCount = 2;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window->GetHandle();
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    // Present doesn't wait for the display, so a run counted in frames goes as fast as it can.
    // Timed runs are slowed by the sleep at the end of the loop.
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = d3d->CreateDevice(0, D3DDEVTYPE_HAL, window->GetHandle(), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                   &parameters, &device);
    if (FAILED(hr)) {
        d3d->Release();
        delete window;
        return Fail("CreateDevice", hr);
    }
    ShowWindow(window->GetHandle(), SW_SHOWDEFAULT);
    UpdateWindow(window->GetHandle());

    auto start = std::chrono::steady_clock::now();
    int presented = 0;
    int result = 0;
    bool quit = false;
    while (!quit) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The break leaves only the message loop; the flag carries the request to the
                // outer one.
                quit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A positive --seconds replaces the frame count altogether. The test comes before drawing,
        // so --frames 0 presents nothing and still exits with 0.
        if (quit || (seconds > 0.0 ? elapsed >= seconds : presented >= frames)) {
            break;
        }
        const D3DRECT topLeft = {0, 0, 320, 240};
        // The chain stops at the first failure, with its code left in hr for the message. The full
        // clear must come before the 320 x 240 one, or it would paint over the red quarter.
        if (FAILED(hr = device->BeginScene()) ||
            FAILED(hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(20, 40, 160),
                                      1.0f, 0)) ||
            FAILED(hr = device->Clear(1, &topLeft, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 30, 30), 1.0f, 0)) ||
            FAILED(hr = device->EndScene()) || FAILED(hr = device->Present(nullptr, nullptr, nullptr, nullptr))) {
            result = Fail("Drawing a frame", hr);
            break;
        }
        ++presented;
        if (seconds > 0.0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    std::printf("Frames presented: %d\n", presented);
    // Released in reverse order of creation: the device presents to the window, so the window goes
    // last.
    device->Release();
    d3d->Release();
    delete KelvoGFX::KelvoWindow::Get();
    return result;
}
