// Render targets, the depth-stencil surface, frame buffers and Clear.
#include "device.h"

#include <algorithm>
#include <cstdio>

namespace D3D9Layer {

// Binds the GL frame buffer for the current targets, reusing one from m_framebuffers when the same
// attachments were seen before. The setters just raise m_framebufferDirty, so several target
// changes cost one bind here. A GL context must be current. m_blendDirty is raised ahead of the
// lookup, so a reused frame buffer triggers it as well as a new one.
void Device::ApplyFramebuffer() {
    if (!m_framebufferDirty) {
        return;
    }
    m_framebufferDirty = false;
    m_blendDirty = true;
    // Empty slots keep their value-initialised entry, so equal sets of targets give equal keys.
    // The level is part of the key because the mip levels of a texture share one name.
    FramebufferKey key{};
    for (int i = 0; i < kRenderTargets; ++i) {
        if (m_targets[i] != nullptr) {
            key[i] = {m_targets[i]->target, m_targets[i]->name, m_targets[i]->level};
        }
    }
    // With an 800x600 target 0, a 640x480 depth surface is left out of both the key and the frame
    // buffer, while a 1024x1024 one stays. Clear repeats this test and must agree with it.
    Surface* depth = m_depthStencil;
    if (depth != nullptr && m_targets[0] != nullptr &&
        (depth->width < m_targets[0]->width || depth->height < m_targets[0]->height)) {
        depth = nullptr;  // Direct3D needs it at least as large; GL would clip to it
    }
    if (depth != nullptr) {
        key[kRenderTargets] = {depth->target, depth->name, 0};
    }
    auto found = m_framebuffers.find(key);
    if (found != m_framebuffers.end()) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, found->second);
        return;
    }
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Output i goes to attachment i, and GL_NONE discards writes to an empty slot.
    GLenum buffers[kRenderTargets];
    for (int i = 0; i < kRenderTargets; ++i) {
        buffers[i] = GL_NONE;
        if (m_targets[i] != nullptr) {
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, m_targets[i]->target,
                                    m_targets[i]->name, m_targets[i]->level);
            buffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
    }
    gl.DrawBuffers(kRenderTargets, buffers);
    if (depth != nullptr) {
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER,
                                   depth->info.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                   GL_RENDERBUFFER, depth->name);
    }
    GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete frame buffer is reported but still cached, so the message comes when a
    // combination is built and not at every bind.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "Direct3D layer: incomplete frame buffer (0x%x)\n", status);
    }
    m_framebuffers[key] = framebuffer;
}

// GL may hand a deleted name out again, and a cached frame buffer or unit binding under the old
// name could then pass for the new object. Needs a current context for the deletes.
void Device::ForgetSurfaceName(GLenum target, GLuint name) {
    bool bound = false;
    for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
        bool uses = std::any_of(it->first.begin(), it->first.end(), [&](const Attachment& attachment) {
            return attachment.name == name && attachment.target == target;
        });
        if (uses) {
            gl.DeleteFramebuffers(1, &it->second);
            it = m_framebuffers.erase(it);
            bound = true;
        } else {
            ++it;
        }
    }
    if (bound) {
        // Deleting the bound frame buffer makes GL fall back to frame buffer 0, so the next
        // ApplyFramebuffer has to bind again.
        m_framebufferDirty = true;
    }
    for (auto& unit : m_units) {
        for (auto& binding : unit) {
            if (binding.name == name) {
                binding = UnitBinding{};
            }
        }
    }
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    if ((count > 0 && rects == nullptr) || (flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) == 0) {
        return D3DERR_INVALIDCALL;
    }
    // glClearBuffer acts on the bound frame buffer, so pending target changes must be applied
    // first.
    ApplyFramebuffer();
    Surface* depth = m_depthStencil;
    if (depth != nullptr && m_targets[0] != nullptr &&
        (depth->width < m_targets[0]->width || depth->height < m_targets[0]->height)) {
        depth = nullptr;
    }
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && depth == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if ((flags & D3DCLEAR_STENCIL) != 0 && !depth->info.stencil) {
        return D3DERR_INVALIDCALL;
    }
    // D3DCOLOR packs alpha, red, green, blue from the top byte down: 0x80FF4000 gives red 1.0,
    // green 0.251, blue 0 and alpha 0.502.
    const float rgba[4] = {static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(color & 0xFF) / 255.0f,
                           static_cast<float>((color >> 24) & 0xFF) / 255.0f};
    const GLint stencilValue = static_cast<GLint>(stencil & 0xFF);
    // Without rectangles a single pass runs and the scissor state is left as it stands.
    DWORD passes = count > 0 ? count : 1;
    for (DWORD pass = 0; pass < passes; ++pass) {
        if (count > 0) {
            const D3DRECT& r = rects[pass];
            if (r.x2 <= r.x1 || r.y2 <= r.y1) {
                continue;
            }
            gl.Enable(GL_SCISSOR_TEST);
            // Corners become origin and size: (10, 20)-(110, 70) gives Scissor(10, 20, 100, 50).
            gl.Scissor(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);  // window rows run top down here
        }
        if ((flags & D3DCLEAR_TARGET) != 0) {
            for (int i = 0; i < kRenderTargets; ++i) {
                if (m_targets[i] != nullptr) {
                    // GL clears obey the write masks, unlike Direct3D's, so each mask is opened
                    // before its clear and the render state is applied again afterwards.
                    gl.ColorMaski(static_cast<GLuint>(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                    gl.ClearBufferfv(GL_COLOR, i, rgba);
                }
            }
            ApplyRenderState(D3DRS_COLORWRITEENABLE);
        }
        bool clearDepth = (flags & D3DCLEAR_ZBUFFER) != 0;
        bool clearStencil = (flags & D3DCLEAR_STENCIL) != 0;
        if (clearDepth) {
            gl.DepthMask(GL_TRUE);
        }
        if (clearStencil) {
            gl.StencilMask(0xFF);
        }
        if (clearDepth && clearStencil) {
            gl.ClearBufferfi(GL_DEPTH_STENCIL, 0, z, stencilValue);
        } else if (clearDepth) {
            gl.ClearBufferfv(GL_DEPTH, 0, &z);
        } else if (clearStencil) {
            gl.ClearBufferiv(GL_STENCIL, 0, &stencilValue);
        }
        ApplyRenderState(D3DRS_ZWRITEENABLE);
        ApplyRenderState(D3DRS_STENCILWRITEMASK);
    }
    if (count > 0) {
        gl.Disable(GL_SCISSOR_TEST);
    }
    return D3D_OK;
}

// On success the caller gets its own reference and must release it. An empty slot gives a null
// surface with D3DERR_NOTFOUND.
HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (surface == nullptr || index >= kRenderTargets) {
        return D3DERR_INVALIDCALL;
    }
    if (m_targets[index] == nullptr) {
        *surface = nullptr;
        return D3DERR_NOTFOUND;
    }
    *surface = m_targets[index];
    m_targets[index]->AddRef();
    return D3D_OK;
}

// Slot 0 can't be emptied, which is why target is non-null at the viewport call below. The checks
// come before Hold, so a refused call leaves the old target in place.
HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    if (index >= kRenderTargets || (index == 0 && surface == nullptr)) {
        return D3DERR_INVALIDCALL;
    }
    auto* target = dynamic_cast<Surface*>(surface);
    if ((surface != nullptr && target == nullptr) || (target != nullptr && target->info.depth)) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    Hold(m_targets[index], target);
    m_framebufferDirty = true;
    if (index == 0) {
        gl.Viewport(0, 0, static_cast<GLsizei>(target->width), static_cast<GLsizei>(target->height));
    }
    return D3D_OK;
}


// Null detaches the depth surface. No GL call is made here, so no current context is needed; the
// change takes effect in the next ApplyFramebuffer.
HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    auto* depth = dynamic_cast<Surface*>(surface);
    if ((surface != nullptr && depth == nullptr) || (depth != nullptr && !depth->info.depth)) {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_depthStencil, depth);
    m_framebufferDirty = true;
    return D3D_OK;
}

}  // namespace D3D9Layer
