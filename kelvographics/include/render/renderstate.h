#pragma once
// What a draw depends on besides its geometry. Apply sends the device only
// what differs from the state it applied last, which the device keeps.
//
// This record holds the render states; the shader, target and texture slots
// join it with the resources they bind.

#include <cstdint>

#include "device/gresult.h"

namespace KelvoGFX {

class DXDevice;

class RenderState {
public:
    // Makes the Direct3D device match this state and stores it as the device's
    // current one. Everything is sent when force is set or when the device no
    // longer knows what its Direct3D device holds (first use, after a loss or
    // a reset). A failed call reports "Internal Failure! HR: %u\n", returns -1
    // and keeps the device's previous current state.
    GRESULT Apply(DXDevice* device, bool force = false) const;

    bool operator==(const RenderState&) const = default;

    int32_t cullMode = 2;  // D3DCULL_CW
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

}  // namespace KelvoGFX
