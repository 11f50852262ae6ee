/*
 * Runs the render device and keeps its size, screen mode and viewports in step with the window.
 * Initialize takes the game window, or failing that the engine's window, and creates the device on
 * it. In each frame PreUpdate resets the device if size or mode has changed, Update counts the
 * spline cameras, and PostUpdate draws and presents. The device pointer may be null, for instance
 * when there is no window, so the frame steps that use it check it first.
 */
#include "systems/graphics.h"

#include <cmath>
#include <cstdio>

#include "device/dxdevice.h"
#include "profilingtimer.h"
#include "window/kelvowindow.h"
#include "window/winuser.h"

#include "components/camera.h"
#include "components/splinecamera.h"
#include "engine/engine.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

namespace {

HWND EngineWindow(const Engine* engine) { return engine ? static_cast<HWND>(engine->m_windowHandle) : nullptr; }

}  // namespace

Graphics::~Graphics() = default;

KUTL::MetaType* Graphics::GetMeta() const { return KUTL::MetaOf<Graphics>(); }

// Gives null both when the object finds no Graphics system and when that system has no device, so
// callers need one check only.
KelvoGFX::iDevice* Graphics::DeviceOf(const ReferenceObject& object) {
    KUTL::KelvoPointer<Graphics> graphics = object.GetSystem<Graphics>();
    return graphics.Get() ? graphics->m_device : nullptr;
}

void Graphics::Initialize() {
    HWND window = nullptr;
    if (KelvoGFX::KelvoWindow* game = KelvoGFX::KelvoWindow::Get()) {
        window = game->GetHandle();
        m_width = game->GetClientWidth();
        m_height = game->GetClientHeight();
        m_fullScreen = game->IsFullscreen();
        if (!m_fullScreen) game->SetWindowStyle(m_width, m_height);
    } else {
        // Without a game window the size and mode members keep the values they had, and those go
        // to the device.
        window = EngineWindow(GetEngine());
    }
    if (window) m_device = KelvoGFX::DXDevice::Create(window, m_fullScreen, m_width, m_height);
    m_fullArea = {0, 0, m_width, m_height};
    if (!m_device) return;
    // Each mask has a single bit set: 2 is bit 1, 128 is bit 7, 256 is bit 8 and 0x20000 is bit
    // 17.
    m_device->SetShadowLayerMask(2);
    m_device->SetSkyboxLayerMask(128);
    m_device->SetReflectionLayerMask(256);
    m_device->SetOverlayLayerMask(0x20000);
}

void Graphics::PreUpdate(float) {
    if (!m_device) return;
    HWND window = EngineWindow(GetEngine());
    KelvoGFX::KelvoWindow* game = KelvoGFX::KelvoWindow::Get();
    const bool deviceFullScreen = m_device->IsFullscreen();

    // Zero means that no size is known. It stays so if GetClientRect fails, and a minimised window
    // also has an empty client area; in both cases the reset below is skipped.
    unsigned width = 0;
    unsigned height = 0;
    if (m_fullScreen) {
        // The flag goes in and out: if no display mode fits, it comes back false with 640 by 480,
        // and the reset below then asks for a window.
        FindDisplayResolution(&m_fullScreen, &width, &height);
    } else {
        RECT client = {};
        if (GetClientRect(window, &client)) {
            width = static_cast<unsigned>(client.right - client.left);
            height = static_cast<unsigned>(client.bottom - client.top);
        }
    }
    // The device's own mode is compared with the wanted one, so a switch of mode alone is enough
    // for a reset. A stored size of zero forces one too.
    const bool changed = deviceFullScreen != m_fullScreen || static_cast<int>(width) != m_width ||
                         static_cast<int>(height) != m_height || m_width == 0 || m_height == 0;
    if (changed && width != 0 && height != 0) {
        const bool reset = m_device->Reset(window, m_fullScreen, static_cast<int>(width), static_cast<int>(height));
        if (reset && game && !m_fullScreen) game->SetWindowStyle(static_cast<int>(width), static_cast<int>(height));
        m_width = static_cast<int>(width);
        m_height = static_cast<int>(height);
        // The mode is read back from the device, so the flag tells what the device is in and not
        // what was asked for.
        m_fullScreen = m_device->IsFullscreen();
    }

    const int w = m_width - m_widthOffset;
    const int h = m_height;
    m_fullArea = {0, 0, w, h};
    switch (m_viewMode) {
    case 0:
        m_gameViewport = {0, 0, m_width, h};
        m_editorViewport = {0, 0, 0, 0};
        break;
    case 1:
        m_device->SetMotionBlurEnabled(0);
        m_gameViewport = {0, 0, 0, 0};
        m_editorViewport = {0, 0, w, h};
        break;
    case 2:
        // The halves sit side by side, the editor on the left. With w = 1280 the game starts at x
        // = 640 and is 640 wide; with w = 1281 the division rounds down and the last column
        // belongs to neither.
        m_gameViewport = {w / 2, 0, w / 2, h};
        m_editorViewport = {0, 0, w / 2, h};
        break;
    // An unlisted mode leaves both viewports as they were.
    default:
        break;
    }
    if (game) m_device->ShowCursor(!m_fullScreen);
}

void Graphics::Update(float) {
    // Counted afresh each frame. An empty camera pointer gives a null cast and is not counted.
    m_splineCameraCount = 0;
    for (const KUTL::KelvoPointer<Camera>& camera : m_cameras)
        if (dynamic_cast<SplineCamera*>(camera.Get())) ++m_splineCameraCount;
}

void Graphics::PostUpdate(float dt) {
    KUTL::Performance::ProfilingTimer timer("void __cdecl KENG::Graphics::PostUpdate(float)");
    if (!m_device) return;
    m_device->RenderScene(dt);
    m_device->Present();
}

void Graphics::Shutdown() {
    // The instance is cleared while the device still exists, and the device goes before the window
    // it was created on. Deleting a null window does nothing, and the null m_device makes later
    // frame steps return early.
    if (KelvoGFX::DXDevice* device = dynamic_cast<KelvoGFX::DXDevice*>(m_device)) {
        KelvoGFX::DXDevice::ClearInstance();
        delete device;
    }
    delete KelvoGFX::KelvoWindow::Get();
    m_device = nullptr;
}

// Looks for a full-screen size that matches the desktop's colour depth and refresh rate. The first
// pass finds the largest area, the second a mode with the same shape. Each output pointer may be
// null, but a null or false fullScreen gives the windowed answer at once.
void Graphics::FindDisplayResolution(bool* fullScreen, unsigned* width, unsigned* height) {
    auto answer = [&](bool flag, unsigned w, unsigned h) {
        if (fullScreen) *fullScreen = flag;
        if (width) *width = w;
        if (height) *height = h;
    };
    if (!fullScreen || !*fullScreen) {
        answer(false, 640, 480);
        return;
    }
    DEVMODEW desktop = {};
    // Windows requires dmSize to be set before the structure is passed in.
    desktop.dmSize = sizeof desktop;
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop);
    auto sameKind = [&](const DEVMODEW& mode) {
        return mode.dmBitsPerPel == desktop.dmBitsPerPel && mode.dmDisplayFrequency == desktop.dmDisplayFrequency;
    };
    DEVMODEW mode = {};
    mode.dmSize = sizeof mode;
    DEVMODEW largest = {};
    bool found = false;
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i) {
        // On equal areas the mode listed first stays, since only a strictly larger one replaces
        // it.
        if (!sameKind(mode) || mode.dmPelsWidth * mode.dmPelsHeight <= largest.dmPelsWidth * largest.dmPelsHeight)
            continue;
        largest = mode;
        found = true;
        std::printf("Mode #%d = %dx%d\n", static_cast<int>(i), static_cast<int>(mode.dmPelsWidth),
                    static_cast<int>(mode.dmPelsHeight));
    }
    if (found) {
        const float aspect = static_cast<float>(largest.dmPelsWidth) / static_cast<float>(largest.dmPelsHeight);
        for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i) {
            if (mode.dmPelsWidth == 0 || mode.dmPelsHeight == 0) break;
            if (!sameKind(mode)) continue;
            const float ratio = static_cast<float>(mode.dmPelsWidth) / static_cast<float>(mode.dmPelsHeight);
            // The margin allows for rounded sizes: if the largest is 1920x1080 (1.778), 1366x768
            // (1.779) passes and 1680x1050 (1.6) does not. The first listed mode that passes is
            // the answer.
            if (std::fabs(ratio - aspect) < 0.01f) {
                answer(true, mode.dmPelsWidth, mode.dmPelsHeight);
                return;
            }
        }
        // The largest mode would pass its own shape test, so this is reached only if the second
        // pass ends before coming to it.
        if (largest.dmPelsWidth != 0 && largest.dmPelsHeight != 0) {
            answer(true, largest.dmPelsWidth, largest.dmPelsHeight);
            return;
        }
    }
    answer(false, 640, 480);
}

KUTL::KelvoPointer<Camera> Graphics::GetCamera(int index) const {
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    if (index < 0 || static_cast<size_t>(index) >= m_cameras.size()) return KUTL::KelvoPointer<Camera>();
    return m_cameras[static_cast<size_t>(index)];
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Graphics>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::System>());
    // The device is a pointer to a live object of this run, so it is left out of serialized data.
    KUTL_META_MEMBER(meta, KENG::Graphics, m_device)->m_serializable = false;
    KUTL_META_MEMBER(meta, KENG::Graphics, m_width);
    KUTL_META_MEMBER(meta, KENG::Graphics, m_height);
    KUTL_META_MEMBER(meta, KENG::Graphics, m_fullScreen);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Graphics, "Graphics")
