#include "render/renderer2d.h"

#include "profilingtimer.h"
#include "resources/rendertarget.h"

namespace KelvoGFX {

void Renderer2D::Render(const Camera& camera, KUTL::KelvoPointer<RenderTarget> target) {
    KUTL::Performance::ProfilingTimer timer(
        "void __cdecl KelvoGFX::Renderer2D::Render(const class KelvoGFX::Camera &,class "
        "KUTL::KelvoPointer<class KelvoGFX::RenderTarget>)");
    (void)camera;
    (void)target;
}

}  // namespace KelvoGFX
