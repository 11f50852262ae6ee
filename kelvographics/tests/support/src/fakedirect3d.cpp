/*
 * Plays the part of Direct3D 9 without drawing: calls are written down as text, bindings are held
 * with real reference counts, and results can be scripted. Everything shared lives in the
 * FakeDirect3DState that g_fake points to, which must be set before any object here is made or
 * called. Create gives the Direct3D object, whose CreateDevice gives the device, which in turn
 * makes the textures, shaders and buffers. Most device methods first pass through Enter, which
 * logs the call and may return a planned failure, then check arguments, and only then change
 * state. Tests read the result back from the state's lists, constants and copied vertices.
 */
#include "graphicstest/fakedirect3d.h"

#include <algorithm>
#include <cstring>

namespace {

// Widens enums and unsigned values to one type for the log text. Signed values that may be
// negative need std::to_string instead, as -1 would come out as 18446744073709551615.
std::string Number(uint64_t value) { return std::to_string(value); }

// Rebinds a slot that owns one reference to its object; a null value just empties it.
template <class T>
void Hold(T*& slot, T* value) {
    // The new object is referenced before the old one is released. When both are the same and the
    // slot has the last reference, the other order would destroy it in between.
    if (value != nullptr) value->AddRef();
    if (slot != nullptr) slot->Release();
    slot = value;
}

// Takes the next scripted result, oldest first; once the queue is empty the call succeeds.
HRESULT Next(std::deque<HRESULT>& queue) {
    if (queue.empty()) return D3D_OK;
    HRESULT hr = queue.front();
    queue.pop_front();
    return hr;
}

// Matches whole words only: "SetTexture 1" finds "SetTexture 1 null" but not "SetTexture 10 null".
bool StartsWithWord(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0 && (text.size() == prefix.size() || text[prefix.size()] == ' ');
}

D3DSURFACE_DESC SurfaceDesc(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool) {
    D3DSURFACE_DESC desc = {};
    desc.Format = format;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.Width = width;
    desc.Height = height;
    return desc;
}

}  // namespace

// ---- State -------------------------------------------------------------------

void FakeDirect3DState::Fail(const std::string& call, int occurrence, HRESULT result) {
    // The occurrence counts from this moment, not from the start of the log; 0 or less is treated
    // as 1, the very next call.
    m_failures.push_back({call, std::max(occurrence, 1), result});
}

// Counts this call against the planned failures and, when one falls due, stores its result,
// removes it and returns true. The result is left untouched otherwise.
bool FakeDirect3DState::TakeFailure(const std::string& call, HRESULT* result) {
    for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
        // The countdown runs only for entries with a matching name. The scan stops at the failure
        // that falls due, so entries behind it do not count that call: occurrences 1 and then 2
        // planned for one name fail calls 1 and 3.
        if (it->call == call && --it->remaining == 0) {
            *result = it->result;
            m_failures.erase(it);
            return true;
        }
    }
    return false;
}

// Numbers each kind separately from 1, so labels follow creation order: Surface1, Surface2,
// Texture1.
std::string FakeDirect3DState::NextLabel(const std::string& kind) {
    for (auto& entry : m_labels) {
        if (entry.first == kind) return kind + Number(++entry.second);
    }
    m_labels.emplace_back(kind, 1);
    return kind + "1";
}

// Compares whole entries of the calls list, arguments included, so "Clear" alone does not count a
// clear with its flags and colour.
int FakeDirect3DState::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Searches the log instead, which also has the binding and drawing calls that never enter the
// calls list.
int FakeDirect3DState::CountLogged(const std::string& prefix) const {
    return static_cast<int>(Logged(prefix).size());
}

std::vector<std::string> FakeDirect3DState::Logged(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& entry : log) {
        if (StartsWithWord(entry, prefix)) found.push_back(entry);
    }
    return found;
}

// Starts a new stretch of recording. Planned failures, label numbers, shader constants and copied
// vertices stay as they are.
void FakeDirect3DState::ClearCalls() {
    calls.clear();
    log.clear();
    renderStates.clear();
}

// The text for an object in log entries. The cast goes sideways from the COM interface to the
// label base, and an object without that base shows as "?".
std::string Name(const IUnknown* object) {
    if (object == nullptr) return "null";
    const auto* label = dynamic_cast<const FakeLabel*>(object);
    return label != nullptr ? label->Label() : "?";
}

// Takes its number from the current state on construction, so g_fake must not be null here.
FakeLabel::FakeLabel(const std::string& kind) : m_label(g_fake->NextLabel(kind)) {}

// ---- Surfaces and textures ---------------------------------------------------------

FakeSurface::FakeSurface(const D3DSURFACE_DESC& desc, IUnknown* owner)
    : FakeObject("Surface", owner == nullptr), m_desc(desc), m_owner(owner) {}

// A surface inside a texture has no count of its own in use: references go to the owner, so
// holding one level or face keeps the whole texture alive.
ULONG FakeSurface::AddRef() { return m_owner != nullptr ? m_owner->AddRef() : FakeObject::AddRef(); }

// Must mirror AddRef. Releasing the last reference through a level can destroy the texture and
// this surface with it.
ULONG FakeSurface::Release() { return m_owner != nullptr ? m_owner->Release() : FakeObject::Release(); }

HRESULT FakeSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

// Builds the mip chain at once, with each level a surface owned by this texture.
FakeTexture::FakeTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : FakeObject("Texture") {
    UINT full = 1;
    // Counts the halvings of the longer side down to 1, plus the top level: 256 x 64 gives 9.
    for (UINT size = std::max(width, height); size > 1; size >>= 1) ++full;
    // Zero asks for the full chain, as in Direct3D, and a larger request is cut to it.
    if (levels == 0 || levels > full) levels = full;
    for (UINT level = 0; level < levels; ++level) {
        // Each side stops at 1 while the other keeps shrinking: level 7 of 256 x 64 is 2 x 1.
        m_levels.push_back(new FakeSurface(
            SurfaceDesc(std::max(width >> level, 1u), std::max(height >> level, 1u), format, usage, pool), this));
    }
}

FakeTexture::~FakeTexture() {
    // Deleted directly, because Release on a level would be passed back to this texture.
    for (FakeSurface* level : m_levels) delete level;
}

HRESULT FakeTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (surface == nullptr || level >= m_levels.size()) return D3DERR_INVALIDCALL;
    *surface = m_levels[level];
    // The reference handed to the caller is counted on the texture, where the level's own Release
    // will take it off.
    AddRef();
    return D3D_OK;
}

FakeCubeTexture::FakeCubeTexture(UINT edge, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : FakeObject("CubeTexture") {
    // One surface per face and no smaller levels, which is why GetCubeMapSurface accepts level 0
    // only.
    for (FakeSurface*& face : m_faces) face = new FakeSurface(SurfaceDesc(edge, edge, format, usage, pool), this);
}

FakeCubeTexture::~FakeCubeTexture() {
    for (FakeSurface* face : m_faces) delete face;
}

HRESULT FakeCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) {
    // Face numbers run from 0 to 5 and index the array directly, so they are checked before use.
    if (surface == nullptr || level != 0 || static_cast<int>(face) < 0 || static_cast<int>(face) > 5) {
        return D3DERR_INVALIDCALL;
    }
    *surface = m_faces[face];
    AddRef();
    return D3D_OK;
}

// ---- Device ------------------------------------------------------------------------

FakeDevice::FakeDevice(const D3DPRESENT_PARAMETERS& parameters)
    : FakeObject("Device"),
      m_backBuffer(new FakeSurface(SurfaceDesc(parameters.BackBufferWidth, parameters.BackBufferHeight,
                                               D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT))) {
    // The back buffer now has two references: the one from its creation, kept in m_backBuffer, and
    // the one of target slot 0.
    Hold(m_targets[0], static_cast<IDirect3DSurface9*>(m_backBuffer));
}

FakeDevice::~FakeDevice() {
    // Unbind puts the back buffer into slot 0 again, so that slot must be emptied once more before
    // the device gives up its own reference.
    Unbind();
    Hold(m_targets[0], static_cast<IDirect3DSurface9*>(nullptr));
    m_backBuffer->Release();
}

// Returns the bindings to those of a new device and drops every reference held for them.
void FakeDevice::Unbind() {
    for (auto& target : m_targets) Hold(target, static_cast<IDirect3DSurface9*>(nullptr));
    Hold(m_depthStencil, static_cast<IDirect3DSurface9*>(nullptr));
    for (auto& texture : m_textures) Hold(texture, static_cast<IDirect3DBaseTexture9*>(nullptr));
    Hold(m_vertexShader, static_cast<IDirect3DVertexShader9*>(nullptr));
    Hold(m_pixelShader, static_cast<IDirect3DPixelShader9*>(nullptr));
    Hold(m_declaration, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
    Hold(m_stream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
    Hold(m_indices, static_cast<IDirect3DIndexBuffer9*>(nullptr));
    // Slot 0 was emptied with the others above; the back buffer survived that through the
    // reference in m_backBuffer.
    Hold(m_targets[0], static_cast<IDirect3DSurface9*>(m_backBuffer));
}

// The common gate of the device methods. It returns true when a planned failure is due, and only
// then is the result set.
bool FakeDevice::Enter(const std::string& entry, HRESULT* result) {
    // Logged before the failure check, so calls that fail are recorded too.
    g_fake->log.push_back(entry);
    // Failures are planned by the bare method name, the text up to the first space: "SetTexture 0
    // null" is looked up as "SetTexture".
    return g_fake->TakeFailure(entry.substr(0, entry.find(' ')), result);
}

HRESULT FakeDevice::TestCooperativeLevel() {
    g_fake->calls.push_back("TestCooperativeLevel");
    HRESULT hr;
    // A planned failure wins and leaves the scripted queue untouched for the next call.
    if (Enter("TestCooperativeLevel", &hr)) return hr;
    return Next(g_fake->cooperativeResults);
}

HRESULT FakeDevice::GetDeviceCaps(D3DCAPS9* caps) {
    g_fake->calls.push_back("GetDeviceCaps");
    HRESULT hr;
    if (Enter("GetDeviceCaps", &hr)) return hr;
    *caps = {};
    // Only these two capabilities are filled in and the rest stay zero. The 4 matches the number
    // of target slots that SetRenderTarget accepts.
    caps->PrimitiveMiscCaps = g_fake->primitiveMiscCaps;
    caps->NumSimultaneousRTs = 4;
    return D3D_OK;
}

HRESULT FakeDevice::Reset(D3DPRESENT_PARAMETERS* parameters) {
    g_fake->calls.push_back("Reset");
    // Copied before any failure, so a test can inspect the parameters of a refused reset as well.
    g_fake->resetParameters = *parameters;
    HRESULT hr;
    if (Enter("Reset " + Number(parameters->BackBufferWidth) + "x" + Number(parameters->BackBufferHeight), &hr)) {
        return hr;
    }
    // The queue is used only when no planned failure took the call. A failed result leaves the
    // back buffer size and all bindings alone.
    hr = Next(g_fake->resetResults);
    if (SUCCEEDED(hr)) {
        // Direct3D's defaults again: nothing bound but the back buffer.
        m_backBuffer->Desc().Width = parameters->BackBufferWidth;
        m_backBuffer->Desc().Height = parameters->BackBufferHeight;
        Unbind();
    }
    return hr;
}

HRESULT FakeDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    g_fake->calls.push_back("Present");
    HRESULT hr;
    if (Enter("Present", &hr)) return hr;
    return g_fake->presentResult;
}

HRESULT FakeDevice::BeginScene() {
    g_fake->calls.push_back("BeginScene");
    HRESULT hr;
    if (Enter("BeginScene", &hr)) return hr;
    return g_fake->beginSceneResult;
}

HRESULT FakeDevice::EndScene() {
    g_fake->calls.push_back("EndScene");
    HRESULT hr;
    if (Enter("EndScene", &hr)) return hr;
    return D3D_OK;
}

HRESULT FakeDevice::Clear(DWORD count, const D3DRECT*, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    std::string entry = "Clear " + Number(flags) + " " + Number(color);
    // The calls list gets only flags and colour, while the log also has depth, stencil and
    // rectangle count: "Clear 3 0" against "Clear 3 0 1.000000 0 0".
    g_fake->calls.push_back(entry);
    HRESULT hr;
    if (Enter(entry + " " + std::to_string(z) + " " + Number(stencil) + " " + Number(count), &hr)) return hr;
    return D3D_OK;
}

HRESULT FakeDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    HRESULT hr;
    if (Enter("GetRenderTarget " + Number(index), &hr)) return hr;
    // The index is checked after logging, so even a refused call appears in the log.
    if (surface == nullptr || index >= 4) return D3DERR_INVALIDCALL;
    *surface = m_targets[index];
    // An empty slot is reported as not found, with null already stored for the caller.
    if (*surface == nullptr) return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT FakeDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    HRESULT hr;
    if (Enter("SetRenderTarget " + Number(index) + " " + Name(surface), &hr)) return hr;
    // Slot 0 must always have a target; slots 1 to 3 may be cleared with null.
    if (index >= 4 || (index == 0 && surface == nullptr)) return D3DERR_INVALIDCALL;
    Hold(m_targets[index], surface);
    return D3D_OK;
}

HRESULT FakeDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD,
                                              BOOL, IDirect3DSurface9** surface, HANDLE*) {
    std::string entry =
        "CreateDepthStencilSurface " + Number(width) + "x" + Number(height) + " " + Number(format);
    g_fake->calls.push_back(entry);
    HRESULT hr;
    if (Enter(entry, &hr)) return hr;
    *surface = new FakeSurface(SurfaceDesc(width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT));
    return D3D_OK;
}

HRESULT FakeDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    HRESULT hr;
    if (Enter("SetDepthStencilSurface " + Name(surface), &hr)) return hr;
    // Null is allowed and unbinds the depth surface.
    Hold(m_depthStencil, surface);
    return D3D_OK;
}

HRESULT FakeDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, HANDLE*) {
    HRESULT hr;
    if (Enter("CreateTexture " + Number(width) + "x" + Number(height) + " " + Number(levels) + " " + Number(usage) +
                  " " + Number(format) + " " + Number(pool),
              &hr)) {
        return hr;
    }
    // Checked before anything is built, so a refused call uses up no label number.
    if (texture == nullptr || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    *texture = new FakeTexture(width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT FakeDevice::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, HANDLE*) {
    HRESULT hr;
    if (Enter("CreateCubeTexture " + Number(edge) + " " + Number(levels) + " " + Number(usage) + " " +
                  Number(format) + " " + Number(pool),
              &hr)) {
        return hr;
    }
    // The requested level count is only logged; the texture made has a single level in any case.
    if (texture == nullptr || edge == 0) return D3DERR_INVALIDCALL;
    *texture = new FakeCubeTexture(edge, usage, format, pool);
    return D3D_OK;
}

HRESULT FakeDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    HRESULT hr;
    if (Enter("SetTexture " + Number(stage) + " " + Name(texture), &hr)) return hr;
    // Only stages 0 to 15 have a slot. Direct3D's vertex texture samplers, numbered from 257, are
    // refused.
    if (stage >= 16) return D3DERR_INVALIDCALL;
    Hold(m_textures[stage], texture);
    return D3D_OK;
}

HRESULT FakeDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    HRESULT hr;
    // Sampler states exist only as log text; there is no list of them like the one for render
    // states.
    if (Enter("SetSamplerState " + Number(sampler) + " " + Number(type) + " " + Number(value), &hr)) return hr;
    return D3D_OK;
}

HRESULT FakeDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    HRESULT hr;
    if (Enter("SetRenderState " + Number(state) + " " + Number(value), &hr)) return hr;
    // Keeps every accepted setting in call order, repeats included, so the current value of a
    // state is its last entry. Failed calls are not added.
    g_fake->renderStates.emplace_back(static_cast<DWORD>(state), value);
    return D3D_OK;
}

HRESULT FakeDevice::CreateVertexShader(const DWORD*, IDirect3DVertexShader9** shader) {
    HRESULT hr;
    // The byte code is ignored, so any input gives a shader object.
    if (Enter("CreateVertexShader", &hr)) return hr;
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = new FakeVertexShader();
    return D3D_OK;
}

HRESULT FakeDevice::CreatePixelShader(const DWORD*, IDirect3DPixelShader9** shader) {
    HRESULT hr;
    if (Enter("CreatePixelShader", &hr)) return hr;
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = new FakePixelShader();
    return D3D_OK;
}

HRESULT FakeDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
    HRESULT hr;
    if (Enter("SetVertexShader " + Name(shader), &hr)) return hr;
    // The slot's reference keeps the shader alive even if the caller releases it while it is
    // bound.
    Hold(m_vertexShader, shader);
    return D3D_OK;
}

HRESULT FakeDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
    HRESULT hr;
    if (Enter("SetPixelShader " + Name(shader), &hr)) return hr;
    Hold(m_pixelShader, shader);
    return D3D_OK;
}

HRESULT FakeDevice::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
    HRESULT hr;
    if (Enter("SetVertexShaderConstantF " + Number(start) + " " + Number(count), &hr)) return hr;
    // The start is tested first so that the unsigned 256 - start cannot wrap. From register 250, 6
    // registers fit and 7 are refused.
    if (data == nullptr || start > 256 || count > 256 - start) return D3DERR_INVALIDCALL;
    // A register is four floats, so register 10 starts at float 40. Registers outside the range
    // keep their earlier values.
    std::copy(data, data + count * 4, g_fake->vertexConstants.begin() + start * 4);
    return D3D_OK;
}

HRESULT FakeDevice::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
    HRESULT hr;
    if (Enter("SetPixelShaderConstantF " + Number(start) + " " + Number(count), &hr)) return hr;
    // The same check with the smaller limit of 224 pixel shader registers.
    if (data == nullptr || start > 224 || count > 224 - start) return D3DERR_INVALIDCALL;
    std::copy(data, data + count * 4, g_fake->pixelConstants.begin() + start * 4);
    return D3D_OK;
}

HRESULT FakeDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) {
    HRESULT hr;
    std::vector<D3DVERTEXELEMENT9> list;
    // Reads up to the end marker, whose stream is 0xFF. This comes before Enter because the log
    // entry needs the element count; a null list counts as 0 and is refused afterwards.
    for (const D3DVERTEXELEMENT9* element = elements; element != nullptr && element->Stream != 0xFF; ++element) {
        list.push_back(*element);
    }
    if (Enter("CreateVertexDeclaration " + Number(list.size()), &hr)) return hr;
    if (elements == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = new FakeVertexDeclaration(std::move(list));
    return D3D_OK;
}

HRESULT FakeDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    HRESULT hr;
    if (Enter("SetVertexDeclaration " + Name(declaration), &hr)) return hr;
    Hold(m_declaration, declaration);
    return D3D_OK;
}

HRESULT FakeDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE*) {
    HRESULT hr;
    if (Enter("CreateVertexBuffer " + Number(length) + " " + Number(usage) + " " + Number(fvf) + " " + Number(pool),
              &hr)) {
        return hr;
    }
    // Direct3D has no empty buffers, so a length of 0 is refused before an object and its label
    // are made.
    if (buffer == nullptr || length == 0) return D3DERR_INVALIDCALL;
    *buffer = new FakeVertexBuffer("VertexBuffer", length);
    return D3D_OK;
}

HRESULT FakeDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, HANDLE*) {
    HRESULT hr;
    if (Enter("CreateIndexBuffer " + Number(length) + " " + Number(usage) + " " + Number(format) + " " +
                  Number(pool),
              &hr)) {
        return hr;
    }
    // The format, 16 or 32 bit indices, is only logged; the length is in bytes.
    if (buffer == nullptr || length == 0) return D3DERR_INVALIDCALL;
    *buffer = new FakeIndexBuffer("IndexBuffer", length);
    return D3D_OK;
}

HRESULT FakeDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    HRESULT hr;
    if (Enter("SetStreamSource " + Number(stream) + " " + Name(buffer) + " " + Number(offset) + " " + Number(stride),
              &hr)) {
        return hr;
    }
    // There is one slot for all streams: it keeps the buffer of the latest call, and the stream
    // number, offset and stride are found only in the log.
    Hold(m_stream, buffer);
    return D3D_OK;
}

HRESULT FakeDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
    HRESULT hr;
    if (Enter("SetIndices " + Name(buffer), &hr)) return hr;
    Hold(m_indices, buffer);
    return D3D_OK;
}

HRESULT FakeDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                         UINT startIndex, UINT primitiveCount) {
    HRESULT hr;
    // The base vertex is signed and goes through std::to_string, so that a negative offset stays
    // readable in the log.
    if (Enter("DrawIndexedPrimitive " + Number(type) + " " + std::to_string(baseVertex) + " " + Number(minIndex) +
                  " " + Number(numVertices) + " " + Number(startIndex) + " " + Number(primitiveCount),
              &hr)) {
        return hr;
    }
    return D3D_OK;
}

HRESULT FakeDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
    HRESULT hr;
    if (Enter("DrawPrimitiveUP " + Number(type) + " " + Number(primitiveCount) + " " + Number(stride), &hr)) {
        return hr;
    }
    // The vertex count follows from the primitive type: two triangles take 6 vertices as a list
    // but 4 as a strip or fan.
    UINT count = 0;
    switch (type) {
        case D3DPT_POINTLIST: count = primitiveCount; break;
        case D3DPT_LINELIST: count = primitiveCount * 2; break;
        case D3DPT_LINESTRIP: count = primitiveCount + 1; break;
        case D3DPT_TRIANGLELIST: count = primitiveCount * 3; break;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: count = primitiveCount + 2; break;
        default: return D3DERR_INVALIDCALL;
    }
    if (vertices == nullptr) return D3DERR_INVALIDCALL;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    // Copied, because the caller's memory need not outlive the call. Four vertices with a stride
    // of 20 give 80 bytes, and each accepted draw replaces the bytes of the one before.
    g_fake->userVertices.assign(bytes, bytes + static_cast<size_t>(count) * stride);
    return D3D_OK;
}

// ---- Direct3D ----------------------------------------------------------------------

IDirect3D9* FakeDirect3D::Create(UINT version) {
    // Calls on the Direct3D object go to the calls list only and do not pass through Enter, so
    // Fail has no effect on them; refuseDirect3D makes this one fail.
    g_fake->calls.push_back("Direct3DCreate9 " + Number(version));
    if (g_fake->refuseDirect3D) return nullptr;
    return new FakeDirect3D();
}

HRESULT FakeDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    g_fake->calls.push_back("GetAdapterDisplayMode " + Number(adapter));
    *mode = {};
    mode->Format = g_fake->adapterFormat;
    return D3D_OK;
}

HRESULT FakeDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD behaviour,
                                   D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    g_fake->calls.push_back("CreateDevice " + Number(adapter) + " " + Number(type) + " " + Number(behaviour));
    // Stored before the result is decided, so the parameters of a refused creation can be checked
    // too.
    g_fake->createParameters = *parameters;
    // Stays in force until the test changes it, unlike a planned failure, which is used once.
    if (FAILED(g_fake->createDeviceResult)) return g_fake->createDeviceResult;
    *device = new FakeDevice(*parameters);
    return D3D_OK;
}
