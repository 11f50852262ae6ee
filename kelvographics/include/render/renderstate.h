#pragma once
// What a draw depends on besides its geometry: the two shaders, up to four
// render targets and four textures with their sampler settings, and the
// render states. Apply sends the device only what differs from the state it
// applied last, which the device keeps.

#include <cstdint>

#include "d3d9/d3d9.h"
#include "device/gresult.h"
#include "kelvopointer.h"
#include "resources/rendertarget.h"
#include "resources/texture.h"

namespace KelvoGFX {

class DXDevice;
class PixelShader;
class VertexShader;

class RenderState {
public:
    static constexpr int kSlots = 4;

    // Makes the Direct3D device match this state and stores it as the
    // device's current one: -1 with no call when render target 0 is empty.
    // Everything is sent when force is set or when the device no longer knows
    // what its Direct3D device holds (first use, after a loss, a reset or a
    // failed Apply). Shaders are bound when their resource or its Direct3D
    // shader differs (a reload makes a new one); targets and textures are
    // bound again, all together, unless all eight slots share their pointer
    // blocks with the current state and still hold the same Direct3D objects.
    // A failed call reports "Internal Failure! HR: %u\n", returns -1, keeps
    // the device's previous current state and forces the next Apply.
    GRESULT Apply(DXDevice* device, bool force = false) const;

    // Compares the objects the pointers reach (not their blocks, as Apply
    // does).
    bool operator==(const RenderState&) const = default;

    PixelShader* pixelShader = nullptr;
    VertexShader* vertexShader = nullptr;
    KUTL::KelvoPointer<RenderTarget> renderTargets[kSlots];
    KUTL::KelvoPointer<Texture> textures[kSlots];
    bool srgbTexture[kSlots] = {false, false, false, false};
    int32_t addressMode[kSlots] = {1, 1, 1, 1};  // D3DTADDRESS_WRAP, for U and V
    int32_t cullMode = 2;                          // D3DCULL_CW
    int32_t minFilter = 3;                         // D3DTEXF_ANISOTROPIC
    int32_t magFilter = 2;                         // D3DTEXF_LINEAR
    int32_t mipFilter = 2;                         // D3DTEXF_LINEAR
    bool clipping = true;
    bool depthTest = true;
    bool depthWrite = true;
    bool stencil = false;
    int32_t stencilPass = 1;      // D3DSTENCILOP_KEEP
    int32_t stencilFunction = 3;  // D3DCMP_EQUAL
    int32_t stencilReference = 0;
    int32_t stencilMask = -1;
    int32_t stencilWriteMask = -1;
    bool alphaBlending = false;
    bool separateAlphaBlending = false;
    bool alphaTest = false;
    int32_t alphaFunction = 5;  // D3DCMP_GREATER
    int32_t alphaReference = 127;
    int32_t sourceBlend = 5;       // D3DBLEND_SRCALPHA
    int32_t destinationBlend = 6;  // D3DBLEND_INVSRCALPHA
    int32_t blendOperation = 1;    // D3DBLENDOP_ADD
    int32_t alphaSourceBlend = 5;
    int32_t alphaDestinationBlend = 6;
    int32_t alphaBlendOperation = 1;
    bool writeRed = true;
    bool writeGreen = true;
    bool writeBlue = true;
    bool writeAlpha = true;
    bool wireframe = false;
    bool srgbWrite = false;
};

// The Direct3D objects the last successful Apply bound, kept by the device
// beside its copy of the state.
struct RenderStateBindings {
    IDirect3DPixelShader9* pixelShader = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DSurface9* targets[RenderState::kSlots] = {};
    IDirect3DBaseTexture9* textures[RenderState::kSlots] = {};
};

}  // namespace KelvoGFX
