#pragma once
// Draws a camera's 2D layer (the sprites and texts whose layer mask meets the
// camera's) into a target. The render manager makes one.

#include "kelvopointer.h"

namespace KelvoGFX {

class Camera;
class DXDevice;
class RenderTarget;

class Renderer2D {
public:
    explicit Renderer2D(DXDevice* device) : m_device(device) {}

    // Into the target with the default shaders, blended, without culling or
    // depth: every visible sprite of the scene manager whose layer mask meets
    // the camera's, each in a GPU event "Sprite", then every such text, each
    // in "Text"; positions in pixels of the camera's viewport.
    void Render(const Camera& camera, KUTL::KelvoPointer<RenderTarget> target);

private:
    DXDevice* m_device;
};

}  // namespace KelvoGFX
