// Opens the game's 640 x 480 window, creates the graphics device on it and
// runs the device's frame (RenderScene, then Present) until it exits. The
// frame has two cameras: a small one that the full-window one made after it
// covers, so the render manager skips the first with its warning every frame
// and draws the second. Over the device's frame it draws
// "Textures\WindowSmoke.png" of the resource tree (a red top-left quarter on
// blue, so a screenshot shows whether the picture is upright) with
// Shaders\Default.vsh / .psh through a RenderState, texel for texel. Editing
// the file while it runs reloads it. At exit it prints the frame statistics.
//
//   kelvo_window_smoke [--frames N] [--seconds S]
//
// Without options it presents 60 frames and exits. With --seconds it keeps
// presenting for that long (for a screenshot taken meanwhile); the window's
// close button or Alt+F4 ends it early.

#include <cstdio>
#include <memory>

#include "d3d9/d3d9.h"
#include "device/dxdevice.h"
#include "render/renderstate.h"
#include "resources/backbuffer.h"
#include "resources/pixelshader.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "resources/vertexshader.h"
#include "scene/camera.h"
#include "toolframe.h"

namespace {

struct QuadVertex {
    float x, y, z;
    float u, v;
};

// The marks drawn over the whole back buffer: the picture, the shaders and
// the vertex layout, fetched once.
class Marks {
public:
    explicit Marks(KelvoGFX::DXDevice* device) : m_device(device) {
        KelvoGFX::ResourceManager* resources = device->GetResourceManager();
        m_state.renderTargets[0] = resources->GetBackBuffer();
        m_state.textures[3] = resources->GetTexture("Textures\\WindowSmoke.png");
        m_pixelShader = resources->GetPixelShader("Shaders\\Default.psh");
        m_vertexShader = resources->GetVertexShader("Shaders\\Default.vsh");
        m_state.pixelShader = m_pixelShader.Get();
        m_state.vertexShader = m_vertexShader.Get();
        m_state.cullMode = 1;  // D3DCULL_NONE
        m_state.depthTest = false;
        m_state.depthWrite = false;
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            D3DDECL_END()};
        device->GetD3DDevice()->CreateVertexDeclaration(elements, &m_declaration);
    }
    ~Marks() {
        if (m_declaration != nullptr) {
            m_declaration->Release();
        }
    }
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;

    // Draws them after the device's frame; false when a step fails.
    bool Paint() {
        IDirect3DDevice9* d3d = m_device->GetD3DDevice();
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float white[4] = {1, 1, 1, 1};
        const QuadVertex quad[] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}};
        return m_declaration != nullptr && m_state.Apply(m_device) == KelvoGFX::GR_OK &&
               SUCCEEDED(d3d->SetVertexShaderConstantF(0, identity, 4)) &&
               SUCCEEDED(d3d->SetVertexShaderConstantF(12, identity, 4)) &&
               SUCCEEDED(d3d->SetPixelShaderConstantF(0, white, 1)) &&
               SUCCEEDED(d3d->SetVertexDeclaration(m_declaration)) && SUCCEEDED(d3d->BeginScene()) &&
               SUCCEEDED(d3d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex))) &&
               SUCCEEDED(d3d->EndScene());
    }

private:
    KelvoGFX::DXDevice* m_device;
    KelvoGFX::RenderState m_state;
    KUTL::KelvoPointer<KelvoGFX::PixelShader> m_pixelShader;
    KUTL::KelvoPointer<KelvoGFX::VertexShader> m_vertexShader;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
};

// The device's counters and the average phase and present times, with their
// share of the frame time.
void PrintStatistics(const KelvoGFX::FrameStatistics& statistics) {
    std::printf("Frames rendered: %d\n", statistics.frames);
    std::printf("Peak draw calls: %d\n", statistics.peakDrawCalls);
    std::printf("Last frame time: %.6f s\n", statistics.frameTime);
    const char* names[4] = {"Phase 1", "Phase 2", "Phase 3", "Present"};
    const float frames = statistics.frames > 0 ? static_cast<float>(statistics.frames) : 1.0f;
    for (int i = 0; i < 4; ++i) {
        std::printf("%s: %.6f s average, %.1f%% of the frame\n", names[i], statistics.sums[2 * i] / frames,
                    100.0f * statistics.sums[2 * i + 1] / frames);
    }
}

}  // namespace

int main(int argc, char** argv) {
    tools::RunOptions options;
    options.frames = 60;
    if (!tools::ParseRunOptions(argc, argv, &options)) {
        return 2;
    }
    std::unique_ptr<tools::ToolWindow> tool = tools::ToolWindow::Open(640, 480);
    if (tool == nullptr) {
        return 1;
    }
    KelvoGFX::DXDevice* device = tool->GetDevice();

    // The inset first: the full view made after it covers it.
    KUTL::KelvoPointer<KelvoGFX::iCamera> inset = device->CreateCamera({0, 0, 320, 240});
    KUTL::KelvoPointer<KelvoGFX::iCamera> full = device->CreateCamera({0, 0, 640, 480});
    for (KelvoGFX::iCamera* camera : {inset.Get(), full.Get()}) {
        auto* own = static_cast<KelvoGFX::Camera*>(camera);
        own->m_position = KMAT::Vector3(0.0f, -10.0f, 2.0f);
        own->m_target = KMAT::Vector3(0.0f, 0.0f, 0.0f);
        own->SetReflectionsEnabled(false);  // the smoke test needs no reflection faces
    }

    auto marks = std::make_unique<Marks>(device);
    tools::FrameHooks hooks;
    hooks.after = [&marks] {
        if (marks->Paint()) return true;
        std::fprintf(stderr, "Painting the marks failed.\n");
        return false;
    };
    const int result = tools::RunFrames(device, options, hooks);
    PrintStatistics(*device->GetFrameStatistics());
    device->DestroyCamera(full);
    device->DestroyCamera(inset);
    marks.reset();
    return result;
}
