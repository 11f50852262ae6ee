// State translation: Direct3D render and sampler states mapped to GL state.
#include "device.h"

#include <algorithm>

namespace D3D9Layer {

namespace {

// D3DCULL_CW culls triangles that run clockwise on screen (y down). The
// upper-left clip origin also flips GL's facing test, so with GL_CCW as the
// front face, screen-clockwise triangles are GL's back faces.
constexpr GLenum kCullClockwise = GL_BACK;
// The counterpart of the value above: counter-clockwise triangles on screen are GL's front faces.
// The two constants depend on the GL_CCW set in ApplyRenderState and must change together with it.
constexpr GLenum kCullCounterClockwise = GL_FRONT;

// D3DCMP_ALWAYS has no case of its own and takes the default, as does a value outside the
// enumeration, so an unset 0 lets everything pass.
GLenum CompareFunction(DWORD value) {
    switch (value) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// The names cross over between the two interfaces. Direct3D's INCR wraps from 255 to 0 and its
// INCRSAT stops at 255, while GL_INCR is the one that stops and GL_INCR_WRAP the one that wraps.
GLenum StencilOperation(DWORD value) {
    switch (value) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum BlendFactor(DWORD value) {
    switch (value) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// Minimum and maximum compare the plain source and destination values, so the blend factors have
// no effect with them. Values not listed, including D3DBLENDOP_ADD, add.
GLenum BlendEquation(DWORD value) {
    switch (value) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// D3DTADDRESS_WRAP takes the default. Clamping uses the edge texel, so the border colour is not
// mixed in.
GLint AddressMode(DWORD value) {
    switch (value) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

}  // namespace

// Puts the bindings, the recorded states and GL into Direct3D's starting condition. The context
// must be current and m_backBuffer must exist, as its size sets the viewport. ReleaseBindings
// comes first so that it cannot drop the two targets bound after it.
void Device::ApplyDefaultState() {
    ReleaseBindings();
    Hold(m_targets[0], m_backBuffer);
    Hold(m_depthStencil, m_autoDepth);
    gl.Viewport(0, 0, static_cast<GLsizei>(m_backBuffer->width), static_cast<GLsizei>(m_backBuffer->height));
    m_framebufferDirty = true;
    m_blendDirty = true;
    m_inScene = false;

    // Zero is already the wanted default for the switches not named below, such as alpha blending,
    // the stencil test, separate alpha blending and sRGB writes. The table is completed before
    // anything is applied, because one GL call often reads several entries.
    std::fill(std::begin(m_renderStates), std::end(m_renderStates), 0);
    // Direct3D starts with the depth test on only if the device has an automatic depth buffer.
    m_renderStates[D3DRS_ZENABLE] = m_autoDepth != nullptr ? D3DZB_TRUE : D3DZB_FALSE;
    m_renderStates[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_renderStates[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    m_renderStates[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    m_renderStates[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    m_renderStates[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    m_renderStates[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    m_renderStates[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    m_renderStates[D3DRS_CLIPPING] = TRUE;
    m_renderStates[D3DRS_COLORWRITEENABLE] = 0xF;
    m_renderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    m_renderStates[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    // One state from each group is enough, since its case sends the whole group: STENCILFUNC also
    // covers the reference and mask, STENCILPASS the other two operations, and SRCBLEND all blend
    // factors. Alpha blending is absent because m_blendDirty already leaves it to ApplyBlend.
    for (D3DRENDERSTATETYPE state : {D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_ZWRITEENABLE, D3DRS_CULLMODE,
                                     D3DRS_ZFUNC, D3DRS_STENCILENABLE, D3DRS_STENCILFUNC, D3DRS_STENCILPASS,
                                     D3DRS_STENCILWRITEMASK, D3DRS_SRCBLEND, D3DRS_COLORWRITEENABLE,
                                     D3DRS_BLENDOP, D3DRS_SRGBWRITEENABLE}) {
        ApplyRenderState(state);
    }
    // The colour write state handles target 0 alone, so the other targets are opened for all
    // channels here.
    for (int target = 1; target < kRenderTargets; ++target) {
        gl.ColorMaski(static_cast<GLuint>(target), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    gl.Disable(GL_SCISSOR_TEST);

    for (int stage = 0; stage < kStages; ++stage) {
        DWORD* states = m_samplerStates[stage];
        std::fill(states, states + kSamplerStates, 0);
        states[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        states[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        states[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        states[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        states[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        states[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        states[D3DSAMP_MAXANISOTROPY] = 1;
        // The mip filter needs no entry of its own, as the MINFILTER case reads both values.
        for (D3DSAMPLERSTATETYPE type : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW, D3DSAMP_MAGFILTER,
                                         D3DSAMP_MINFILTER}) {
            ApplySampler(static_cast<DWORD>(stage), type);
        }
    }
    std::fill(std::begin(m_vertexConstants), std::end(m_vertexConstants), 0.0f);
    std::fill(std::begin(m_pixelConstants), std::end(m_pixelConstants), 0.0f);
    // The zeroed registers get a fresh serial, so programs linked earlier send them again and do
    // not keep values from before the reset.
    ++m_constantSerial;
    std::fill(std::begin(m_vertexSerials), std::end(m_vertexSerials), m_constantSerial);
    std::fill(std::begin(m_pixelSerials), std::end(m_pixelSerials), m_constantSerial);
}

// Sends the GL state that depends on the given entry, reading m_renderStates and taking no value
// itself. Callers must store the new value first. The context has to be current.
void Device::ApplyRenderState(D3DRENDERSTATETYPE state) {
    const DWORD* rs = m_renderStates;
    switch (state) {
    case D3DRS_ZENABLE:
        rs[D3DRS_ZENABLE] != 0 ? gl.Enable(GL_DEPTH_TEST) : gl.Disable(GL_DEPTH_TEST);
        break;
    case D3DRS_ZWRITEENABLE:
        // GL applies this mask to depth clears as well as to draws.
        gl.DepthMask(rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
        break;
    case D3DRS_ZFUNC:
        gl.DepthFunc(CompareFunction(rs[D3DRS_ZFUNC]));
        break;
    case D3DRS_FILLMODE:
        gl.PolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                          : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                                  : GL_FILL);
        break;
    case D3DRS_CULLMODE:
        // D3DCULL_NONE and unknown values turn culling off.
        if (rs[D3DRS_CULLMODE] == D3DCULL_CW || rs[D3DRS_CULLMODE] == D3DCULL_CCW) {
            gl.Enable(GL_CULL_FACE);
            gl.FrontFace(GL_CCW);
            gl.CullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? kCullClockwise : kCullCounterClockwise);
        } else {
            gl.Disable(GL_CULL_FACE);
        }
        break;
    case D3DRS_STENCILENABLE:
        rs[D3DRS_STENCILENABLE] != 0 ? gl.Enable(GL_STENCIL_TEST) : gl.Disable(GL_STENCIL_TEST);
        break;
    // GL sets function, reference and mask in one call, so a change to one of them sends all three
    // from the table.
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
        // The reference is cut to the 8 bits of a stencil value; 0x1FF, for example, becomes 0xFF.
        gl.StencilFunc(CompareFunction(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF),
                       rs[D3DRS_STENCILMASK]);
        break;
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
        // GL takes the operations in the order stencil fail, depth fail, both pass, which is the
        // order used here.
        gl.StencilOp(StencilOperation(rs[D3DRS_STENCILFAIL]), StencilOperation(rs[D3DRS_STENCILZFAIL]),
                     StencilOperation(rs[D3DRS_STENCILPASS]));
        break;
    case D3DRS_STENCILWRITEMASK:
        // GL applies this mask to stencil clears too.
        gl.StencilMask(rs[D3DRS_STENCILWRITEMASK]);
        break;
    case D3DRS_ALPHABLENDENABLE:
        // Only noted here, because whether a target blends also depends on its format. ApplyBlend
        // combines the two at the next draw, so several changes in between cost one update.
        m_blendDirty = true;
        break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_SEPARATEALPHABLENDENABLE:
        // Without separate alpha blending the colour factors also serve alpha, and the alpha
        // entries stay stored until the switch is turned on.
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0) {
            gl.BlendFuncSeparate(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]),
                                 BlendFactor(rs[D3DRS_SRCBLENDALPHA]), BlendFactor(rs[D3DRS_DESTBLENDALPHA]));
        } else {
            gl.BlendFuncSeparate(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]),
                                 BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
        }
        // The switch also chooses which operation alpha uses, so the equation has to be sent
        // again. The call goes one level deep, since the BLENDOP case does not call back.
        if (state == D3DRS_SEPARATEALPHABLENDENABLE) {
            ApplyRenderState(D3DRS_BLENDOP);
        }
        break;
    case D3DRS_BLENDOP:
    case D3DRS_BLENDOPALPHA:
        // The colour operation is used for both parts unless separate alpha blending is on.
        gl.BlendEquationSeparate(BlendEquation(rs[D3DRS_BLENDOP]),
                                 BlendEquation(rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0 ? rs[D3DRS_BLENDOPALPHA]
                                                                                       : rs[D3DRS_BLENDOP]));
        break;
    case D3DRS_COLORWRITEENABLE: {
        DWORD mask = rs[D3DRS_COLORWRITEENABLE];
        // Each of the four low bits opens one channel. A mask of 0x7 writes red, green and blue
        // and leaves the target's alpha as it was. Index 0 limits the call to the first target.
        gl.ColorMaski(0, (mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                      (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);
        break;
    }
    case D3DRS_SRGBWRITEENABLE:
        rs[D3DRS_SRGBWRITEENABLE] != 0 ? gl.Enable(GL_FRAMEBUFFER_SRGB) : gl.Disable(GL_FRAMEBUFFER_SRGB);
        break;
    default:
        break;  // clipping and the alpha test: kept, GL core has no switch for them
    }
}

// Translates one stored sampler state into the stage's GL sampler object. As with render states,
// the value must be in the table before the call. Types without a case are kept in the table only.
void Device::ApplySampler(DWORD stage, D3DSAMPLERSTATETYPE type) {
    const DWORD* states = m_samplerStates[stage];
    GLuint sampler = m_samplers[stage];
    switch (type) {
    case D3DSAMP_ADDRESSU:
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(states[D3DSAMP_ADDRESSU]));
        break;
    case D3DSAMP_ADDRESSV:
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(states[D3DSAMP_ADDRESSV]));
        break;
    case D3DSAMP_ADDRESSW:
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(states[D3DSAMP_ADDRESSW]));
        break;
    case D3DSAMP_MAGFILTER:
        gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                             states[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
        break;
    // Direct3D sets minification and mip filters separately, but GL has one parameter for both, so
    // a change to either recomputes the pair.
    case D3DSAMP_MINFILTER:
    case D3DSAMP_MIPFILTER: {
        // Anisotropic without a higher MAXANISOTROPY samples as linear.
        bool linear = states[D3DSAMP_MINFILTER] != D3DTEXF_POINT && states[D3DSAMP_MINFILTER] != D3DTEXF_NONE;
        DWORD mip = states[D3DSAMP_MIPFILTER];
        GLint filter;
        // D3DTEXF_NONE samples level 0 only, so a filter without mipmaps is chosen. Otherwise the
        // first half of the GL name is the filter inside a level and the second half the one
        // between levels: linear with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST.
        if (mip == D3DTEXF_NONE) {
            filter = linear ? GL_LINEAR : GL_NEAREST;
        } else if (mip == D3DTEXF_POINT) {
            filter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        } else {
            filter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        }
        gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
        break;
    }
    default:
        break;
    }
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= kStages) {
        return D3DERR_INVALIDCALL;
    }
    // Only this layer's two texture classes are accepted, as ApplyTextures reads their GL names.
    // Null is allowed and empties the stage.
    if (texture != nullptr && dynamic_cast<Texture*>(texture) == nullptr &&
        dynamic_cast<CubeTexture*>(texture) == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // The texture is bound in GL at the next draw, so no context is needed here.
    Hold(m_textures[stage], texture);
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    // The cast to unsigned turns a negative type into a large number, so one comparison covers
    // both ends of the table.
    if (sampler >= kStages || static_cast<uint32_t>(type) >= kSamplerStates) {
        return D3DERR_INVALIDCALL;
    }
    // Tested before the value is stored, so on failure the table still agrees with what GL was
    // given.
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    m_samplerStates[sampler][type] = value;
    ApplySampler(sampler, type);
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // The table has 256 entries indexed by the state itself, so this bound also protects the write
    // below.
    if (static_cast<uint32_t>(state) >= 256) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    // Stored even when ApplyRenderState has no case for the state.
    m_renderStates[state] = value;
    ApplyRenderState(state);
    return D3D_OK;
}

// Switches blending for each target from the stored state and the target formats. It runs in
// PrepareDraw, when the targets for the draw are settled, and does nothing while the flag is
// clear.
void Device::ApplyBlend() {
    if (!m_blendDirty) {
        return;
    }
    m_blendDirty = false;
    if (m_renderStates[D3DRS_ALPHABLENDENABLE] == 0) {
        // The call without an index turns blending off for every draw buffer, so no loop is
        // needed.
        gl.Disable(GL_BLEND);
        return;
    }
    for (int i = 0; i < kRenderTargets; ++i) {
        // Targets of format G16R16 are written without blending even when it is switched on. With
        // G16R16 in slot 1 and other formats elsewhere, index 1 is disabled and 0, 2 and 3 are
        // enabled. Empty slots count as ordinary ones.
        bool twoChannel = m_targets[i] != nullptr && m_targets[i]->format == D3DFMT_G16R16;
        twoChannel ? gl.Disablei(GL_BLEND, static_cast<GLuint>(i)) : gl.Enablei(GL_BLEND, static_cast<GLuint>(i));
    }
}

}  // namespace D3D9Layer
