// Draw-call throughput: 10,000 small indexed draws with state changes between
// them, through the Direct3D layer and as the same work in plain GL, on one
// EGL surfaceless context each. Prints the layer's cost as a ratio of plain GL's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "d3d9/d3d9.h"
#include "d3d9/d3dx9.h"
#include "glfunctions.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace {

using D3D9Layer::gl;

constexpr int kDraws = 10000;
// The small target keeps pixel work low, so the time goes mostly into submitting draws. A quad
// scaled by 0.05 covers 0.1 of the 2.0 wide clip space, about 3 of the 64 pixels.
constexpr int kSize = 64;

// Both stages read c[0], but each has its own set of constants: scale and offset here, the colour
// in the pixel stage. inPosition, c and oColor0 aren't declared in these sources, so the layer's
// shader compiler has to provide them.
const char kVertexSource[] =
    "void main() {\n"
    "    gl_Position = vec4(inPosition.xy * c[0].x + c[0].yz, 0.5, 1.0);\n"
    "}\n";
const char kPixelSource[] = "void main() { oColor0 = c[0]; }\n";

// Four corners of three floats each, which gives the stride of 12 bytes used below. The six
// indices form two triangles that share the edge between corners 1 and 2.
const float kQuad[] = {-1, -1, 0, -1, 1, 0, 1, -1, 0, 1, 1, 0};
const uint16_t kIndices[] = {0, 1, 2, 2, 1, 3};

// One device on a headless surface; plain GL runs on its context after it
// is made, never calling the device in between.
struct Setup {
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;

    // Returns false if any step fails and leaves what was already created to the destructor.
    bool Make() {
        window = Platform::CreateHeadlessHandle(kSize, kSize);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = kSize;
        parameters.BackBufferHeight = kSize;
        parameters.hDeviceWindow = window;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        return d3d != nullptr && SUCCEEDED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &parameters, &device));
    }
    // Releases in the reverse order of creation. The null checks are needed because Make can stop
    // before the device or even the Direct3D object exists.
    ~Setup() {
        if (device != nullptr) {
            device->Release();
        }
        if (d3d != nullptr) {
            d3d->Release();
        }
        DestroyWindow(window);
    }
};

std::string WriteTemp(const char* name, const char* text) {
    std::string path = std::string("/tmp/kelvo-bench-") + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text, 1, std::strlen(text), file);
    std::fclose(file);
    return path;
}

// The source goes through a temporary file because the D3DX call used here compiles from a path.
// The file is removed once compiling is over, and the result stays null if the compile fails.
template <class Shader>
Shader* Compile(IDirect3DDevice9* device, const char* name, const char* source, bool pixel) {
    std::string path = WriteTemp(name, source);
    // Copying character by character is a valid widening only because the path is plain ASCII.
    std::wstring wide(path.begin(), path.end());
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* messages = nullptr;
    Shader* shader = nullptr;
    if (SUCCEEDED(D3DXCompileShaderFromFileW(wide.c_str(), nullptr, nullptr, "main", pixel ? "ps_3_0" : "vs_3_0", 0,
                                             &code, &messages, nullptr))) {
        // The branch must be chosen at compile time: the two Create calls take different pointer
        // types, so the one that doesn't match Shader wouldn't compile.
        if constexpr (std::is_same_v<Shader, IDirect3DPixelShader9>) {
            device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader);
        } else {
            device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader);
        }
        code->Release();
    }
    // The compiler can return messages along with a successful result, for example warnings, so
    // they are released outside the success branch.
    if (messages != nullptr) {
        messages->Release();
    }
    std::remove(path.c_str());
    return shader;
}

void ThroughLayer(benchmark::State& state) {
    Setup setup;
    if (!setup.Make()) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DDevice9* device = setup.device;
    auto* vs = Compile<IDirect3DVertexShader9>(device, "bench.vsh", kVertexSource, false);
    auto* ps = Compile<IDirect3DPixelShader9>(device, "bench.psh", kPixelSource, true);
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    device->CreateVertexDeclaration(elements, &declaration);
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    device->CreateVertexBuffer(sizeof(kQuad), 0, 0, D3DPOOL_MANAGED, &vertices, nullptr);
    device->CreateIndexBuffer(sizeof(kIndices), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
    void* data = nullptr;
    // An offset and size of zero lock the whole buffer.
    vertices->Lock(0, 0, &data, 0);
    std::memcpy(data, kQuad, sizeof(kQuad));
    vertices->Unlock();
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, kIndices, sizeof(kIndices));
    indices->Unlock();

    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    device->SetVertexDeclaration(declaration);
    device->SetStreamSource(0, vertices, 0, 12);
    device->SetIndices(indices);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // These blend factors, like the disabled depth test and culling, must match the ones in
    // PlainGL, or the two benchmarks would no longer do the same work.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Only this loop is timed; shaders, buffers and fixed state are set up before it. One
    // iteration is a full batch of kDraws draws.
    for (auto _ : state) {
        device->BeginScene();
        for (int i = 0; i < kDraws; ++i) {
            // Puts the quad on a 20 by 20 grid with offsets from -0.95 to 0.95. Draw 25, for
            // example, is column 5 of row 1 and lands at (-0.45, -0.85). The grid repeats after
            // 400 draws.
            const float placement[4] = {0.05f, static_cast<float>(i % 20) * 0.1f - 0.95f,
                                        static_cast<float>(i / 20 % 20) * 0.1f - 0.95f, 0};
            const float colour[4] = {static_cast<float>(i % 7) / 7.0f, 0.5f, 0.25f, 0.5f};
            // Blending flips with every draw and the placement changes too, so a layer that
            // filters out repeated state still has changes to pass on each time.
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, (i & 1) != 0);
            device->SetVertexShaderConstantF(0, placement, 1);
            device->SetPixelShaderConstantF(0, colour, 1);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        }
        device->EndScene();
        // Waits until the GPU is done. Without it the time would cover little more than queuing
        // commands; PlainGL ends its batch the same way.
        gl.Finish();
    }
    // kIsRate divides the total number of draws by the measured time.
    state.counters["draws/s"] = benchmark::Counter(static_cast<double>(kDraws) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    declaration->Release();
    vertices->Release();
    indices->Release();
    vs->Release();
    ps->Release();
}

GLuint CompileStage(GLenum stage, const std::string& source) {
    GLuint shader = gl.CreateShader(stage);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    return shader;
}

void PlainGL(benchmark::State& state) {
    Setup setup;
    if (!setup.Make()) {
        state.SkipWithError("no device");
        return;
    }
    GLuint program = gl.CreateProgram();
    GLuint vs = CompileStage(GL_VERTEX_SHADER,
                             "#version 330 core\nuniform vec4 placement;\nlayout(location = 0) in vec4 position;\n"
                             "void main() { gl_Position = vec4(position.xy * placement.x + placement.yz, 0.5, 1.0); }\n");
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER,
                             "#version 330 core\nuniform vec4 colour;\nout vec4 result;\n"
                             "void main() { result = colour; }\n");
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    GLint placementLocation = gl.GetUniformLocation(program, "placement");
    GLint colourLocation = gl.GetUniformLocation(program, "colour");
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    GLuint framebuffer = 0;
    GLuint target = 0;
    gl.GenVertexArrays(1, &vertexArray);
    // The vertex array has to be bound first, because the index buffer binding and the attribute
    // layout set below are recorded in it.
    gl.BindVertexArray(vertexArray);
    gl.GenBuffers(2, buffers);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this moment. The null pointer
    // means offset 0 in that buffer.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl.EnableVertexAttribArray(0);
    gl.GenTextures(1, &target);
    gl.BindTexture(GL_TEXTURE_2D, target);
    // Plain GL draws into a texture of its own, as large as the device's back buffer. It has no
    // depth attachment, which is enough because depth testing is off.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    gl.Viewport(0, 0, kSize, kSize);
    // Uniform4fv writes to the program in use, so this must come before the loop.
    gl.UseProgram(program);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            const float placement[4] = {0.05f, static_cast<float>(i % 20) * 0.1f - 0.95f,
                                        static_cast<float>(i / 20 % 20) * 0.1f - 0.95f, 0};
            const float colour[4] = {static_cast<float>(i % 7) / 7.0f, 0.5f, 0.25f, 0.5f};
            (i & 1) != 0 ? gl.Enable(GL_BLEND) : gl.Disable(GL_BLEND);
            gl.Uniform4fv(placementLocation, 1, placement);
            gl.Uniform4fv(colourLocation, 1, colour);
            // The same draw as in ThroughLayer: vertices 0 to 3, six indices for two triangles,
            // base vertex 0.
            gl.DrawRangeElementsBaseVertex(GL_TRIANGLES, 0, 3, 6, GL_UNSIGNED_SHORT, nullptr, 0);
        }
        gl.Finish();
    }
    state.counters["draws/s"] = benchmark::Counter(static_cast<double>(kDraws) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    // These deletes need a current context, so they come before setup is destroyed on return.
    gl.DeleteFramebuffers(1, &framebuffer);
    gl.DeleteTextures(1, &target);
    gl.DeleteBuffers(2, buffers);
    gl.DeleteVertexArrays(1, &vertexArray);
    gl.DeleteProgram(program);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
}

BENCHMARK(ThroughLayer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PlainGL)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Prints as usual and remembers each run's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps the normal console output by calling the base class first. Times are stored under the
    // bare function name, which main looks up, and a later run of the same function replaces the
    // earlier time.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter flag on the command line can leave out either benchmark, so both entries are
    // checked before they are used, and a zero time is kept out of the division. Both run in
    // milliseconds, so the units cancel: 30 ms against 20 ms prints 1.50.
    if (reporter.times.count("ThroughLayer") != 0 && reporter.times.count("PlainGL") != 0 &&
        reporter.times["PlainGL"] > 0.0) {
        std::printf("Layer overhead: %.2f x plain GL for %d indexed draws with state changes\n",
                    reporter.times["ThroughLayer"] / reporter.times["PlainGL"], kDraws);
    }
    benchmark::Shutdown();
    return 0;
}
