/*
 * Gives each test a fresh Direct3D device on a 32 x 32 headless surface and takes it down again
 * afterwards. Shader text goes through a temporary file and the D3DX compiler to become a shader
 * object; a draw helper then feeds clip-space vertices to the device, and the read helpers return
 * the result as floats to compare with a tolerance. COM-style objects are held in a move-only
 * owner, so a test that stops early still releases them. Derived fixtures have to run the base
 * SetUp first and release their own objects before the base TearDown, because the device goes
 * there.
 */
#pragma once
// A device on a headless (EGL surfaceless) surface, with helpers to compile
// shader text, make targets and read pixels back.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "d3d9/d3d9.h"
#include "d3d9/d3dx9.h"
#include "d3d9/layer.h"
#include "testsupport/tempdir.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

// Owns one reference of a layer object.
template <class T>
class Ref {
public:
    Ref() = default;
    // Takes over the caller's reference without adding one, so it suits a pointer just returned by
    // a creation call. A borrowed pointer would be released once too often.
    explicit Ref(T* object) : m_object(object) {}
    // A copy would release the same reference twice; ownership can only be moved.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    Ref& operator=(Ref&& other) noexcept {
        // Without this check a move onto itself would release the object and then store the null
        // left behind.
        if (this != &other) {
            Reset();
            m_object = other.m_object;
            other.m_object = nullptr;
        }
        return *this;
    }
    ~Ref() { Reset(); }
    // Can be called repeatedly: the pointer is cleared after the release, so a second call does
    // nothing.
    void Reset() {
        if (m_object != nullptr) {
            m_object->Release();
            m_object = nullptr;
        }
    }
    // For creation calls that return an object through a pointer. Whatever was held is released
    // first, so a Ref can be reused without leaking, but the old object is gone even if the call
    // then fails.
    T** Out() {
        Reset();
        return &m_object;
    }
    // Lends the pointer; the Ref keeps its reference, so the result must not be released by the
    // caller.
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

using Pixel = std::array<float, 4>;

// Positions are taken as clip space with w = 1, so x and y in -1..1 span the target and z is the
// depth value itself.
constexpr const char* kPassThroughVS =
    "void main() {\n"
    "    gl_Position = vec4(inPosition.xyz, 1.0);\n"
    "    vTexCoord0 = inTexCoord0;\n"
    "}\n";

// Writes c0 .. c3 to targets 0 .. 3.
constexpr const char* kConstantPS =
    "void main() {\n"
    "    oColor0 = c[0];\n"
    "    oColor1 = c[1];\n"
    "    oColor2 = c[2];\n"
    "    oColor3 = c[3];\n"
    "}\n";

// Three packed floats, 12 bytes: the layout of the position declaration made in SetUp and the
// stride passed by DrawPositions.
struct PositionVertex {
    float x, y, z;
};

class GLDeviceTest : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 32;
    static constexpr UINT kHeight = 32;

    void SetUp() override {
        m_window = Platform::CreateHeadlessHandle(static_cast<int>(kWidth), static_cast<int>(kHeight));
        m_d3d = Ref<IDirect3D9>(Direct3DCreate9(D3D_SDK_VERSION));
        // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs. It
        // copes because an empty Ref resets to nothing.
        ASSERT_TRUE(m_d3d);
        // A named copy is needed because CreateDevice takes a pointer it may write through.
        D3DPRESENT_PARAMETERS parameters = DefaultParameters();
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                      m_device.Out()),
                  D3D_OK);
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
        ASSERT_EQ(m_device->CreateVertexDeclaration(elements, m_positionDeclaration.Out()), D3D_OK);
    }

    // Objects made by the device go before it, and the device before its window. Resetting by hand
    // is needed because the members' own destructors would run only after DestroyWindow.
    void TearDown() override {
        m_positionDeclaration.Reset();
        m_device.Reset();
        m_d3d.Reset();
        DestroyWindow(m_window);
        // Injected results are not held by the fixture, so they are cleared here to keep them out
        // of the next test.
        D3D9Layer::ClearInjectedResults();
    }

    D3DPRESENT_PARAMETERS DefaultParameters() const {
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = kWidth;
        parameters.BackBufferHeight = kHeight;
        parameters.BackBufferCount = 2;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = m_window;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        // Presents do not wait for the vertical blank, which keeps tests quick.
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return parameters;
    }

    // Compiles shader text (D3DX, through a file); empty log when it succeeded quietly.
    HRESULT Compile(const std::string& source, bool pixelShader, Ref<ID3DXBuffer>* code, std::string* log) {
        // Shared by all calls in the process, so no two shaders get the same file name: if the
        // first call is for a pixel shader it writes shader0.psh, and a vertex shader after it
        // shader1.vsh.
        static int counter = 0;
        std::string name = "shader" + std::to_string(counter++) + (pixelShader ? ".psh" : ".vsh");
        std::string path = m_files.Write(name, source).string();
        std::wstring wide(path.begin(), path.end());
        Ref<ID3DXBuffer> messages;
        Ref<ID3DXConstantTable> table;
        // Passing code->Out() drops any earlier code, so after a failure the caller is not left
        // with an old shader.
        HRESULT hr = D3DXCompileShaderFromFileW(wide.c_str(), nullptr, nullptr, "main",
                                                pixelShader ? "ps_3_0" : "vs_3_0", 0, code->Out(),
                                                messages.Out(), table.Out());
        if (log != nullptr) {
            // No message buffer means an empty log; otherwise the buffer is read as
            // zero-terminated text.
            log->assign(messages ? static_cast<const char*>(messages->GetBufferPointer()) : "");
        }
        return hr;
    }

    // Returns an empty Ref when compiling or creating fails. The checks are EXPECT because ASSERT
    // returns without a value and cannot be used here; the test goes on with the failure recorded
    // and the compiler's log shown.
    Ref<IDirect3DVertexShader9> VertexShader(const std::string& source) {
        Ref<ID3DXBuffer> code;
        std::string log;
        Ref<IDirect3DVertexShader9> shader;
        EXPECT_EQ(Compile(source, false, &code, &log), D3D_OK) << log;
        if (code) {
            EXPECT_EQ(m_device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                                   shader.Out()),
                      D3D_OK);
        }
        return shader;
    }

    // The same path as VertexShader with the pixel profile. An empty result stays usable as an
    // argument, since get() then gives null.
    Ref<IDirect3DPixelShader9> PixelShader(const std::string& source) {
        Ref<ID3DXBuffer> code;
        std::string log;
        Ref<IDirect3DPixelShader9> shader;
        EXPECT_EQ(Compile(source, true, &code, &log), D3D_OK) << log;
        if (code) {
            EXPECT_EQ(m_device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), shader.Out()),
                      D3D_OK);
        }
        return shader;
    }

    // A render-target texture and its level-0 surface.
    void MakeTarget(D3DFORMAT format, UINT width, UINT height, Ref<IDirect3DTexture9>* texture,
                    Ref<IDirect3DSurface9>* surface) {
        // Render targets have to live in the default pool. A failed ASSERT leaves only this
        // helper, so the caller carries on, possibly with empty Refs.
        ASSERT_EQ(m_device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT,
                                          texture->Out(), nullptr),
                  D3D_OK);
        // GetSurfaceLevel adds a reference of its own, which the surface Ref owns apart from the
        // texture's.
        ASSERT_EQ((*texture)->GetSurfaceLevel(0, surface->Out()), D3D_OK);
    }

    // Gives four floats per pixel, row after row from the top. The width is handed out because At
    // needs it to find a row.
    std::vector<float> Read(IDirect3DSurface9* surface, UINT* width = nullptr) {
        std::vector<float> pixels;
        UINT w = 0;
        EXPECT_EQ(D3D9Layer::ReadSurface(m_device.get(), surface, &pixels, &w), D3D_OK);
        if (width != nullptr) {
            *width = w;
        }
        return pixels;
    }

    static Pixel At(const std::vector<float>& pixels, UINT width, UINT x, UINT y) {
        // Four floats per pixel: in a 16 wide surface, pixel (8, 8) starts at (8 * 16 + 8) * 4 =
        // 544. x and y are not checked against the size.
        size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    // Reads the whole surface for one pixel; to look at many, call Read once and then At.
    Pixel ReadPixel(IDirect3DSurface9* surface, UINT x, UINT y) {
        UINT width = 0;
        std::vector<float> pixels = Read(surface, &width);
        return At(pixels, width, x, y);
    }

    // Draws a triangle list from positions in clip space with the position declaration.
    void DrawPositions(D3DPRIMITIVETYPE type, UINT primitives, const std::vector<PositionVertex>& vertices) {
        // Set on every draw, so a test that switched declarations still gets the right one. The
        // vertex count has to fit the type: 3 per triangle for a list, the number of triangles
        // plus 2 for a strip.
        ASSERT_EQ(m_device->SetVertexDeclaration(m_positionDeclaration.get()), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(type, primitives, vertices.data(), sizeof(PositionVertex)), D3D_OK);
    }

    // A quad over the whole target (two triangles, any winding survives no culling).
    void DrawFullQuad(float z = 0.5f) {
        // The corners run bottom-left, top-left, bottom-right, top-right, so the strip's two
        // triangles share the diagonal and leave no gap.
        DrawPositions(D3DPT_TRIANGLESTRIP, 2, {{-1, -1, z}, {-1, 1, z}, {1, -1, z}, {1, 1, z}});
    }

    // One register is four floats. With kConstantPS, the register number is also the number of the
    // target that gets the colour.
    void SetPixelColor(UINT reg, float r, float g, float b, float a) {
        const float value[4] = {r, g, b, a};
        ASSERT_EQ(m_device->SetPixelShaderConstantF(reg, value, 1), D3D_OK);
    }

    HWND m_window = nullptr;
    Ref<IDirect3D9> m_d3d;
    Ref<IDirect3DDevice9> m_device;
    Ref<IDirect3DVertexDeclaration9> m_positionDeclaration;
    testsupport::TempDir m_files;
};

// The default tolerance is about five steps of an 8-bit channel (0.02 * 255 = 5.1), enough for
// rounding: 0.5 stored as 128 reads back as 0.502.
inline bool Near(const Pixel& actual, const Pixel& expected, float tolerance = 0.02f) {
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(actual[i] - expected[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

inline std::string Show(const Pixel& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

// The expected colour is variadic because its commas would otherwise split it into several macro
// arguments. The actual value is kept in a local since it is used twice and may cost a full
// read-back; the do-while makes the whole a single statement.
#define EXPECT_PIXEL(actual, ...)                                                   \
    do {                                                                            \
        Pixel kelvoActual = (actual);                                               \
        Pixel kelvoExpected = {__VA_ARGS__};                                        \
        EXPECT_TRUE(Near(kelvoActual, kelvoExpected)) << Show(kelvoActual) << " != " << Show(kelvoExpected); \
    } while (0)
