// The cost of RenderState::Apply per draw on the Direct3D layer over a
// headless GL surface, and of a resource getter's lookup in a cache of 1,000
// entries.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "device/dxdevice.h"
#include "render/renderstate.h"
#include "resources/backbuffer.h"
#include "resources/rendertarget.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace {

// A device on a headless surface; its start-up messages are not shown.
class HeadlessDevice {
public:
    HeadlessDevice() {
        m_window = Platform::CreateHeadlessHandle(64, 64);
        // Swapping the stdout pointer silences only what is written through that stream during
        // Create. The saved pointer goes back after the fclose, so later output, such as the
        // benchmark's own report, does not reach a closed stream.
        std::FILE* saved = stdout;
        stdout = std::fopen("/dev/null", "w");
        m_device = KelvoGFX::DXDevice::Create(m_window, false, 64, 64);
        std::fclose(stdout);
        stdout = saved;
    }
    // The device goes before the window it was created on. After a failed Create the pointer is
    // null and the delete does nothing.
    ~HeadlessDevice() {
        delete m_device;
        DestroyWindow(m_window);
    }
    KelvoGFX::DXDevice* operator->() const { return m_device; }
    KelvoGFX::DXDevice* Get() const { return m_device; }

private:
    HWND m_window = nullptr;
    KelvoGFX::DXDevice* m_device = nullptr;
};

// Passed as the benchmark's argument and cast back from state.range(0), so the reported "change"
// number is the enumerator's position, e.g. 2 for kTextures.
enum Change { kUnchanged, kOneRenderState, kTextures, kForced };

void ApplyPerDraw(benchmark::State& state) {
    HeadlessDevice device;
    if (device.Get() == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    KelvoGFX::ResourceManager* resources = device->GetResourceManager();
    KelvoGFX::RenderState base;
    base.renderTargets[0] = resources->GetBackBuffer();
    KUTL::KelvoPointer<KelvoGFX::Texture> textures[2] = {resources->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8),
                                                         resources->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8)};
    base.textures[0] = textures[0];
    KelvoGFX::RenderState other = base;
    other.alphaBlending = true;
    other.textures[0] = textures[1];
    KelvoGFX::RenderState states[2] = {base, base};
    const auto change = static_cast<Change>(state.range(0));
    if (change == kOneRenderState) states[1].alphaBlending = true;
    if (change == kTextures) states[1].textures[0] = textures[1];
    // The forced Apply puts base in the cache before timing starts, so the first unforced Apply
    // already has a known state to compare with.
    base.Apply(device.Get(), true);
    int draw = 0;
    for (auto _ : state) {
        // The low bit of draw alternates the two states: 0, 1, 0, 1. With kTextures every Apply
        // after the first therefore meets the other texture in the cache; with kUnchanged both
        // states equal base.
        benchmark::DoNotOptimize(states[draw & 1].Apply(device.Get(), change == kForced));
        ++draw;
    }
}
BENCHMARK(ApplyPerDraw)->Arg(kUnchanged)->Arg(kOneRenderState)->Arg(kTextures)->Arg(kForced)->ArgName("change");

void GetterLookup(benchmark::State& state) {
    KelvoGFX::ResourceManager manager(nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        names.push_back("Textures\\UI\\t_ui_" + std::to_string(i) + ".png");
        manager.Add<KelvoGFX::Texture>(names.back(), new KelvoGFX::Texture(names.back(), nullptr));
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.GetTexture(names[next]).Get());
        // 389 shares no factor with 1,000, so the walk 0, 389, 778, 167 and so on visits every
        // name once per 1,000 lookups without asking for neighbours in turn.
        next = (next + 389) % names.size();
    }
}
BENCHMARK(GetterLookup);

}  // namespace

BENCHMARK_MAIN();
