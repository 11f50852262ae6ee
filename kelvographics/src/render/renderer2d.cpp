#include "render/renderer2d.h"

#include "device/dxdevice.h"
#include "profilingtimer.h"
#include "render/renderstate.h"
#include "resources/pixelshader.h"
#include "resources/rendertarget.h"
#include "resources/resourcemanager.h"
#include "resources/vertexshader.h"
#include "scene/camera.h"
#include "scene/scenemanager.h"
#include "scene/sprite.h"
#include "scene/text.h"

namespace KelvoGFX {

void Renderer2D::Render(const Camera& camera, KUTL::KelvoPointer<RenderTarget> target) {
    KUTL::Performance::ProfilingTimer timer(
        "void __cdecl KelvoGFX::Renderer2D::Render(const class KelvoGFX::Camera &,class "
        "KUTL::KelvoPointer<class KelvoGFX::RenderTarget>)");
    ResourceManager* resources = m_device->GetResourceManager();
    SceneManager* scene = m_device->GetSceneManager();
    RenderState state;
    state.pixelShader = resources->GetPixelShader("Shaders\\Default.psh").Get();
    state.vertexShader = resources->GetVertexShader("Shaders\\Default.vsh").Get();
    state.renderTargets[0] = target;
    state.cullMode = 1;  // D3DCULL_NONE
    state.depthTest = false;
    state.depthWrite = false;
    state.alphaBlending = true;
    state.sourceBlend = 5;       // D3DBLEND_SRCALPHA
    state.destinationBlend = 6;  // D3DBLEND_INVSRCALPHA
    state.Apply(m_device, true);

    const int mask = camera.GetLayerMask();
    for (const KUTL::KelvoPointer<Sprite>& sprite : scene->GetSprites()) {
        if (!sprite->IsVisible() || (sprite->GetLayerMask() & mask) == 0) continue;
        m_device->BeginGpuEvent("Sprite");
        sprite->Render(camera, state);
        m_device->EndGpuEvent();
    }
    for (const KUTL::KelvoPointer<Text>& text : scene->GetTexts()) {
        if ((text->GetLayerMask() & mask) == 0) continue;
        m_device->BeginGpuEvent("Text");
        text->Render(camera, state);
        m_device->EndGpuEvent();
    }
}

}  // namespace KelvoGFX
