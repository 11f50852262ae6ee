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

    // Sprites and texts come with their classes; nothing is drawn yet.
    void Render(const Camera& camera, KUTL::KelvoPointer<RenderTarget> target);

private:
    DXDevice* m_device;
};

}  // namespace KelvoGFX
