#pragma once
// Rendering: owns the graphics device, made on the game window (or, in the
// editor, on the window the engine holds), keeps the device's mode in step
// with the window size and the full-screen choice, lays out the game and
// editor viewports, keeps the camera list, and renders and presents once per
// frame. With neither a game window nor an engine window (headless runs) it
// makes no device, and every user of m_device checks it.

#include <vector>

#include "kelvopointer.h"
#include "scene/icamera.h"

#include "engine/system.h"

namespace KelvoGFX {
class iDevice;
}

namespace KENG {

class Camera;

class Graphics : public System {
public:
    ~Graphics() override;

    KUTL::MetaType* GetMeta() const override;
    void Initialize() override;
    // Applies a size or full-screen change with a device reset, lays out the
    // viewports by m_viewMode, and shows the cursor in a window only.
    void PreUpdate(float dt) override;
    // Recounts the spline cameras.
    void Update(float dt) override;
    // Renders the frame, then presents it.
    void PostUpdate(float dt) override;
    // Deletes the device (when it is the library's own) and the game window.
    void Shutdown() override;

    // A full-screen mode: with the flag set, the smallest listed mode of the
    // desktop's depth and refresh rate with the largest such mode's aspect
    // ratio, printing each new largest mode as "Mode #%d = %dx%d\n"; 640 x 480
    // with the flag cleared when there is none, or when the flag is clear.
    // Each pointer may be null.
    static void FindDisplayResolution(bool* fullScreen, unsigned* width, unsigned* height);

    // The camera at index, empty when the index is negative or past the end.
    KUTL::KelvoPointer<Camera> GetCamera(int index) const;
    // The device of the object's engine's Graphics system, null when there is
    // none.
    static KelvoGFX::iDevice* DeviceOf(const ReferenceObject& object);

    KelvoGFX::Viewport m_gameViewport;
    KelvoGFX::Viewport m_editorViewport;
    KelvoGFX::Viewport m_fullArea;
    int m_widthOffset = 0;
    KelvoGFX::iDevice* m_device = nullptr;
    int m_width = 1280;
    int m_height = 720;
    bool m_fullScreen = false;
    // 0 game view, 1 editor view, 2 both side by side.
    int m_viewMode = 0;
    bool m_showPrivateLayers = true;
    bool m_showShip = true;
    std::vector<KUTL::KelvoPointer<Camera>> m_cameras;
    int m_splineCameraCount = 0;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Graphics)

KENG_RUNTIME_INCLUDE_FILE()
