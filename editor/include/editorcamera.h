#pragma once
// The editor's viewport camera: a graphics camera the viewport renders
// through while the level is edited. Holds what the main frame calls; the
// camera's own movement is not built yet.

#include "kelvopointer.h"
#include "scene/icamera.h"

namespace KEDT {

class EditorCamera {
public:
    // Set up once the engine runs (the frame binds to it).
    void Setup() {}
    void Update(float dt) { (void)dt; }
    void PostUpdate(float dt) { (void)dt; }
    // Drops the graphics camera.
    void Teardown() { m_camera = KUTL::KelvoPointer<KelvoGFX::iCamera>(); }
    // The graphics camera, empty while there is none.
    KUTL::KelvoPointer<KelvoGFX::iCamera> GetCamera() const { return m_camera; }

private:
    KUTL::KelvoPointer<KelvoGFX::iCamera> m_camera;
};

}  // namespace KEDT
