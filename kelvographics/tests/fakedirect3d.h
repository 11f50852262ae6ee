/*
 * Imitates the Direct3D 9 interfaces in memory, so that a test can steer what device code gets
 * back and read afterwards what it asked for. Create gives out a FakeDirect3D, whose CreateDevice
 * gives out a FakeDevice, which in turn makes the depth surfaces. All of them share one
 * FakeDirect3DState through g_fake: they take their results from it and write call texts,
 * presentation parameters and render states to it. A test has to point g_fake at a state before
 * Create runs and keep it there until the last object is released.
 */
#pragma once
// A recording stand-in for the Direct3D objects the device uses: every call
// is logged by name, and the results of TestCooperativeLevel, Reset, Present,
// BeginScene and device creation can be set or queued. Install it with
// DXDevice::SetDirect3DFactory(FakeDirect3D::Create).

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "d3d9/d3d9.h"

// The two deques are used up one entry per call, while the single HRESULT fields stay in force
// until the test changes them.
struct FakeDirect3DState {
    // Some entries carry arguments, as in "Clear 1 4278190080" for a target clear to opaque black.
    // Setters such as SetTexture add nothing here, and SetRenderState writes to renderStates
    // instead.
    std::vector<std::string> calls;
    std::deque<HRESULT> cooperativeResults;
    std::deque<HRESULT> resetResults;
    HRESULT presentResult = D3D_OK;
    HRESULT beginSceneResult = D3D_OK;
    HRESULT createDeviceResult = D3D_OK;
    bool refuseDirect3D = false;
    DWORD primitiveMiscCaps = D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
    D3DFORMAT adapterFormat = D3DFMT_X8R8G8B8;
    // Both parameter blocks are copied before the result is chosen, so they are filled in even
    // when the call fails.
    D3DPRESENT_PARAMETERS createParameters = {};
    D3DPRESENT_PARAMETERS resetParameters = {};
    std::vector<std::pair<DWORD, DWORD>> renderStates;
    // The SetRenderState call of this number (counted from 1) fails once; 0: none.
    int failingRenderState = 0;
    // Raised by each FakeObject constructor and lowered at the last Release, so a value above 0 at
    // the end of a test means a reference is still held.
    int liveObjects = 0;

    // Matches whole entries: "CreateDevice" alone finds nothing, because that call is logged
    // together with its numbers.
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call ? 1 : 0;
        return n;
    }
};

// Create receives only the version number, so the fakes reach their state through this global.
// Being inline, it is one pointer shared by every source file that includes the header.
inline FakeDirect3DState* g_fake = nullptr;

template <class Base>
class FakeObject : public Base {
public:
    FakeObject() { ++g_fake->liveObjects; }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        // The count is kept in a local because m_references is gone once the object has deleted
        // itself.
        ULONG left = --m_references;
        if (left == 0) {
            --g_fake->liveObjects;
            delete this;
        }
        return left;
    }

private:
    // The first reference belongs to whoever asked for the object, so a single Release without an
    // AddRef destroys it.
    ULONG m_references = 1;
};

class FakeSurface : public FakeObject<IDirect3DSurface9> {
public:
    // Reports success but leaves the caller's structure as it was.
    HRESULT GetDesc(D3DSURFACE_DESC*) override { return D3D_OK; }
};

class FakeDevice : public FakeObject<IDirect3DDevice9> {
public:
    HRESULT TestCooperativeLevel() override {
        g_fake->calls.push_back("TestCooperativeLevel");
        return Next(g_fake->cooperativeResults);
    }
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
        g_fake->calls.push_back("GetDeviceCaps");
        *caps = {};
        // The rest of the structure stays zero, so code that checks another capability finds it
        // absent.
        caps->PrimitiveMiscCaps = g_fake->primitiveMiscCaps;
        return D3D_OK;
    }
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override {
        g_fake->calls.push_back("Reset");
        g_fake->resetParameters = *parameters;
        return Next(g_fake->resetResults);
    }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override {
        g_fake->calls.push_back("Present");
        return g_fake->presentResult;
    }
    HRESULT BeginScene() override {
        g_fake->calls.push_back("BeginScene");
        return g_fake->beginSceneResult;
    }
    HRESULT EndScene() override {
        g_fake->calls.push_back("EndScene");
        return D3D_OK;
    }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR color, float, DWORD) override {
        g_fake->calls.push_back("Clear " + std::to_string(flags) + " " + std::to_string(color));
        return D3D_OK;
    }
    // The output pointer is not written, here or in the other calls that return E_FAIL, so callers
    // must go by the result.
    HRESULT GetRenderTarget(DWORD, IDirect3DSurface9**) override { return E_FAIL; }
    HRESULT SetRenderTarget(DWORD, IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                      IDirect3DSurface9** surface, HANDLE*) override {
        g_fake->calls.push_back("CreateDepthStencilSurface " + std::to_string(width) + "x" + std::to_string(height) +
                                " " + std::to_string(format));
        *surface = new FakeSurface();
        return D3D_OK;
    }
    // Takes no reference, unlike a real device: the surface lives only as long as its creator
    // holds it.
    HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, HANDLE*) override {
        return E_FAIL;
    }
    HRESULT CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture9**, HANDLE*) override {
        return E_FAIL;
    }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        // Counts down to the chosen call. With 3, two calls leave 2 and then 1 and are recorded;
        // the third reaches 0, fails and is not recorded. From then on the first test is false and
        // calls succeed again.
        if (g_fake->failingRenderState > 0 && --g_fake->failingRenderState == 0) {
            return D3DERR_INVALIDCALL;
        }
        g_fake->renderStates.emplace_back(static_cast<DWORD>(state), value);
        return D3D_OK;
    }
    HRESULT CreateVertexShader(const DWORD*, IDirect3DVertexShader9**) override { return E_FAIL; }
    HRESULT CreatePixelShader(const DWORD*, IDirect3DPixelShader9**) override { return E_FAIL; }
    HRESULT SetVertexShader(IDirect3DVertexShader9*) override { return D3D_OK; }
    HRESULT SetPixelShader(IDirect3DPixelShader9*) override { return D3D_OK; }
    HRESULT SetVertexShaderConstantF(UINT, const float*, UINT) override { return D3D_OK; }
    HRESULT SetPixelShaderConstantF(UINT, const float*, UINT) override { return D3D_OK; }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9**) override {
        return E_FAIL;
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return D3D_OK; }
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, HANDLE*) override {
        return E_FAIL;
    }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, HANDLE*) override {
        return E_FAIL;
    }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return D3D_OK; }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return D3D_OK; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override { return D3D_OK; }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return D3D_OK; }

private:
    // Takes the oldest queued result, or success once the queue is empty. With D3DERR_DEVICELOST
    // and D3DERR_DEVICENOTRESET queued, the first two calls return those and the third returns
    // D3D_OK.
    static HRESULT Next(std::deque<HRESULT>& queue) {
        if (queue.empty()) return D3D_OK;
        HRESULT hr = queue.front();
        queue.pop_front();
        return hr;
    }
};

class FakeDirect3D : public FakeObject<IDirect3D9> {
public:
    static IDirect3D9* Create(UINT version) {
        // Logged ahead of the refusal, so the attempt shows even when the caller gets null.
        g_fake->calls.push_back("Direct3DCreate9 " + std::to_string(version));
        if (g_fake->refuseDirect3D) return nullptr;
        return new FakeDirect3D();
    }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        g_fake->calls.push_back("GetAdapterDisplayMode " + std::to_string(adapter));
        *mode = {};
        mode->Format = g_fake->adapterFormat;
        return D3D_OK;
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD behaviour, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice9** device) override {
        g_fake->calls.push_back("CreateDevice " + std::to_string(adapter) + " " + std::to_string(type) + " " +
                                std::to_string(behaviour));
        g_fake->createParameters = *parameters;
        // A failure leaves *device unwritten and creates no object, so liveObjects does not
        // change.
        if (FAILED(g_fake->createDeviceResult)) return g_fake->createDeviceResult;
        *device = new FakeDevice();
        return D3D_OK;
    }
};
