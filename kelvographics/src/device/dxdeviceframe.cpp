// The device's frame: RenderScene and Present, loss and reset, the frame
// statistics and the GPU event names.

#include <cstdio>

#include "device/debugoutput.h"
#include "device/dxdevice.h"
#include "window/kelvowindow.h"
#include "profilingtimer.h"
#include "render/rendermanager.h"
#include "resources/resourcemanager.h"
#include "scene/scenemanager.h"
#include "win32/sleep.h"
#include "win32/timer.h"
#include "window/winuser.h"

namespace KelvoGFX {

namespace {

// With the sleep of 1 ms after each failed try, ResetDevice blocks for at least about a tenth of a
// second before it gives up.
constexpr int kResetTries = 100;
constexpr size_t kGpuEventNameLength = 63;

// Null means the Win32 GetFocus.
DXDevice::FocusQuery g_focusQuery = nullptr;

void PrintOut(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

int64_t Counter() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

// Ticks per second as a double, so that dividing a tick difference by it keeps the fraction.
double Frequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart);
}

}  // namespace

void DXDevice::SetFocusQuery(FocusQuery query) {
    g_focusQuery = query;
}

// Draws one frame but does not show it; Present does that. Once the device is lost, each call
// fails at the first check until a reset has succeeded.
GRESULT DXDevice::RenderScene(float dt) {
    KUTL::Performance::ProfilingTimer timer("enum KelvoGFX::GRESULT __cdecl KelvoGFX::DXDevice::RenderScene(float)");
    if (m_lost || !HasManagers()) {
        return GR_FAILED;
    }
    HRESULT hr = m_d3dDevice->TestCooperativeLevel();
    // Both answers mean the device needs a reset. Direct3D 9 refuses one while default-pool
    // resources exist, so the render manager is released and the cache lets go of its targets now.
    if (hr == D3DERR_DEVICELOST || hr == D3DERR_DEVICENOTRESET) {
        m_lost = true;
        if (m_renderManager->IsInitialized()) {
            m_renderManager->Release();
        }
        ResetRenderStateCache();
        return GR_FAILED;
    }
    if (hr == D3DERR_DRIVERINTERNALERROR) {
        PrintOut("d3d9 internal error. Abort!");
        return GR_FAILED;
    }

    m_resourceManager->ReloadChangedFiles();
    // Only the per-frame counters restart; the peak and the sums run on.
    m_statistics.drawCalls = 0;
    m_statistics.particles = 0;
    m_statistics.counterA = 0;
    m_statistics.counterB = 0;
    m_statistics.resources = 0;

    // Lines still in the pen's buffer have to reach the scene manager before the render, or they
    // would miss this frame.
    FlushDebugLines();
    // True after a loss or a reset, both of which release the render manager.
    if (!m_renderManager->IsInitialized()) {
        m_renderManager->Initialize();
    }
    GRESULT result = m_renderManager->Render(dt);
    if (result < 0) {
        ReportFailure(result);
        // A -6 frame was drawn without the cameras that could not be: its
        // debug vertices are gone, so its entities go with them.
        if (result == GR_INVALID_ARGUMENT) {
            m_sceneManager->DestroyDebugEntities();
        }
        return result;
    }
    m_sceneManager->DestroyDebugEntities();
    UpdateStatistics();
    return GR_OK;
}

// Runs only after a successful frame. The frame time goes from the end of the previous update to
// now, and the present time is the one measured by the latest Present.
void DXDevice::UpdateStatistics() {
    FrameStatistics& s = m_statistics;
    ++s.frames;
    s.frameTime = static_cast<float>(static_cast<double>(Counter() - s.lastUpdate) / Frequency());
    if (s.drawCalls > s.peakDrawCalls) {
        s.peakDrawCalls = s.drawCalls;
    }
    s.resources = m_resourceManager->GetLookupCount();
    m_resourceManager->ResetLookupCount();
    const float times[4] = {s.phaseTimes[0], s.phaseTimes[1], s.phaseTimes[2], s.presentTime};
    for (int i = 0; i < 4; ++i) {
        // Even slots add up seconds, odd slots shares of the frame. A present of 0.004 s in a
        // frame of 0.016 s adds 0.004 to slot 6 and 0.25 to slot 7.
        s.sums[2 * i] += times[i];
        // Two counter reads a frame apart cannot be equal in practice; a zero
        // frame time would only add a meaningless share.
        if (s.frameTime > 0.0f) {
            s.sums[2 * i + 1] += times[i] / s.frameTime;
        }
    }
    s.lastUpdate = Counter();
}

// On a lost device this is the recovery step instead. It returns GR_FAILED even when the reset
// works, since no picture was shown.
GRESULT DXDevice::Present() {
    KUTL::Performance::ProfilingTimer timer("enum KelvoGFX::GRESULT __cdecl KelvoGFX::DXDevice::Present(void)");
    if (!HasManagers()) {
        return GR_FAILED;
    }
    if (m_lost) {
        KelvoWindow* gameWindow = KelvoWindow::Get();
        HWND focus = g_focusQuery != nullptr ? g_focusQuery() : GetFocus();
        if (gameWindow == nullptr) {
            // The editor's canvas has no focus to wait for and no window
            // style to restore: try the reset at every present.
            if (ResetDevice()) {
                PrintOut("Device recovery successful!\n");
            }
        } else if (focus != nullptr && focus == gameWindow->GetHandle() && ResetDevice()) {
            PrintOut("Device recovery successful!\n");
            LONG style = GetWindowLongW(m_window, GWL_STYLE);
            // Clears only the disabled bit and keeps the rest of the style.
            SetWindowLongW(m_window, GWL_STYLE, style & ~static_cast<LONG>(WS_DISABLED));
            EnableWindow(m_window, TRUE);
        }
        return GR_FAILED;
    }
    int64_t start = Counter();
    HRESULT hr = m_d3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
    m_statistics.presentTime = static_cast<float>(static_cast<double>(Counter() - start) / Frequency());
    // The failure is not recorded as a loss here; the next RenderScene tests the device and finds
    // out.
    if (FAILED(hr)) {
        return GR_DIRECT3D_FAILED;
    }
    m_resourceManager->DeleteReleased();
    return GR_OK;
}

// Works from m_presentParameters and also serves a healthy device whose size or mode changes, so
// an operational answer does not stop it.
bool DXDevice::ResetDevice() {
    if (m_d3dDevice == nullptr) {
        return false;
    }
    HRESULT hr = m_d3dDevice->TestCooperativeLevel();
    if (hr == D3DERR_DRIVERINTERNALERROR) {
        PrintOut("Reset Failed, Internal error!\n");
        return false;
    }
    if (hr == D3DERR_DEVICELOST) {
        PrintOut("Device is not ready to be reset!\n");
    } else if (hr == D3DERR_DEVICENOTRESET) {
        PrintOut("Device is ready to be reset!\n");
    } else if (SUCCEEDED(hr)) {
        PrintOut("Device is operational!\n");
    }
    // Listeners have to let go of their default-pool resources before the first try.
    OnDeviceLost.Invoke();

    for (int attempt = 0; attempt < kResetTries; ++attempt) {
        std::printf("Resetting device... %ux%u %s\n", m_presentParameters.BackBufferWidth,
                    m_presentParameters.BackBufferHeight, m_presentParameters.Windowed ? "Windowed" : "Fullscreen");
        std::fflush(stdout);
        // A lost device and codes not listed below are tried again; the listed errors end the loop
        // at once.
        hr = m_d3dDevice->Reset(&m_presentParameters);
        if (SUCCEEDED(hr)) {
            PrintOut("Reset Successful!\n");
            // Runs before m_lost is cleared, so listeners still see the device as lost if it was.
            OnDeviceReset.Invoke();
            m_lost = false;
            return true;
        }
        switch (hr) {
            case D3DERR_OUTOFVIDEOMEMORY:
                PrintOut("Reset Failed, Out of memory!\n");
                return false;
            case D3DERR_DRIVERINTERNALERROR:
                PrintOut("Reset Failed, Internal error!\n");
                return false;
            case D3DERR_INVALIDCALL:
                PrintOut("Reset Failed, Invalid operation!\n");
                return false;
            case D3DERR_DEVICEREMOVED:
                PrintOut("Reset Failed, Device Removed!\n");
                return false;
            case D3DERR_DEVICELOST:
                PrintOut("Reset Failed, Device Lost!\n");
                break;
            default:
                break;
        }
        Sleep(1);
    }
    return false;
}

bool DXDevice::Reset(HWND window, bool fullscreen, int width, int height) {
    // A negative size would wrap to a huge back buffer: refused like 0.
    if (width <= 0 || height <= 0 || !HasManagers()) {
        return false;
    }
    m_window = window;
    // The new parameters must be in place before ResetDevice, which reads them from the member.
    SetPresentParameters(window, fullscreen, width, height);
    if (m_renderManager->IsInitialized()) {
        m_renderManager->Release();
    }
    ResetRenderStateCache();
    if (!ResetDevice()) {
        return false;
    }
    m_windowWidth = width;
    m_windowHeight = height;
    return true;
}

// The list keeps the full name, while the marker gets at most 63 characters and a terminating
// zero. Each call needs a matching EndGpuEvent.
void DXDevice::BeginGpuEvent(const std::string& name) {
    m_gpuEventNames.push_back(name);
    wchar_t wide[kGpuEventNameLength + 1] = {};
    for (size_t i = 0; i < name.size() && i < kGpuEventNameLength; ++i) {
        // Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9 and not
        // 0xFFE9.
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(name[i]));
    }
    D3DPERF_BeginEvent(0xFFFFFFFF, wide);
}

void DXDevice::EndGpuEvent() {
    if (!m_gpuEventNames.empty()) {
        m_gpuEventNames.pop_back();
    }
    D3DPERF_EndEvent();
}

}  // namespace KelvoGFX
