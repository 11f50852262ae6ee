// One ParticleUpdate of 10 emitters of 2,000 live particles each on the
// recording Direct3D stand-in; and whole frames at 1280 x 720 on the
// Direct3D layer (EGL surfaceless) with 500 sprites and a 200-character text
// on the camera, beside the same frame without them.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/dxdevice.h"
#include "graphicstest/png.h"
#include "graphicstest/resourcetree.h"
#include "graphicstest/standindevice.h"
#include "scene/particleemitter.h"
#include "scene/particlesystem.h"
#include "scene/isprite.h"
#include "scene/itext.h"
#include "scene/scenemanager.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace {

constexpr int kEmitters = 10;
constexpr int kParticles = 2000;

void ParticleUpdate(benchmark::State& state) {
    graphicstest::StandInDevice standIn(64, 48);
    KelvoGFX::DXDevice* device = standIn.Device();
    if (device == nullptr) {
        state.SkipWithError("no device on the stand-in");
    } else {
        KelvoGFX::SceneManager* scene = device->GetSceneManager();
        // Pools filled at the first update by one event of 2,000; the
        // particles live for the whole run and keep moving.
        KelvoGFX::ParticleSpawnSettings settings;
        settings.m_spawnIntervalMin = settings.m_spawnIntervalMax = 1e6f;
        settings.m_particlesPerSpawnMin = settings.m_particlesPerSpawnMax = kParticles;
        settings.m_maxParticles = kParticles;
        KelvoGFX::ParticleDescription description;
        description.m_asset = "none";
        description.m_lifeTime = {1e6f, 1e6f};
        for (int i = 0; i < kEmitters; ++i) {
            KelvoGFX::iParticleSystem* system = device->CreateParticleSystem();
            system->AddEmitter("e", settings, description);
            system->Start();
        }
        scene->ParticleUpdate(0.0f);
        for (auto _ : state) {
            scene->ParticleUpdate(1.0f / 60.0f);
            benchmark::DoNotOptimize(scene->GetParticleList().data());
        }
        state.counters["particles"] = static_cast<double>(scene->GetParticleList().size());
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene->GetParticleList().size()));
    }
}
BENCHMARK(ParticleUpdate)->Unit(benchmark::kMillisecond);

// Frames of one 1280 x 720 camera on the Direct3D layer, run two levels below
// a temp tree that holds the source tree's shaders and default textures.
// Argument 1: 500 sprites and a 200-character text on the camera; 0: none.
void Frame2D(benchmark::State& state) {
    testsupport::TempDir temp;
    std::filesystem::create_directories(temp / "Game" / "Bin");
    for (const char* file : {"__DEFAULT__.png", "__NORMALMAP__.png", "__NORMAL_NOISE__.png", "Shaders/Default.vsh",
                             "Shaders/Default.psh"}) {
        if (!graphicstest::CopySourceResource(temp / "Resources", file)) {
            state.SkipWithError("the source Resources are missing");
            return;
        }
    }
    std::string text(200, 'A');
    std::string metrics(273, '\0');
    const int32_t header[4] = {256, 256, 16, 16};
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 4; ++b) metrics[4 * i + b] = static_cast<char>(static_cast<uint32_t>(header[i]) >> (8 * b));
    }
    metrics[16] = 32;
    for (int code = 0; code < 256; ++code) metrics[17 + code] = 8;
    temp.Write("Resources/Fonts/Bench.DAT", metrics);
    graphicstest::WritePng(temp / "Resources" / "Fonts" / "Bench.png", 256, 256,
                           graphicstest::SolidImage(256, 256, 255, 255, 255));
    testsupport::ScopedWorkingDir workingDir(temp / "Game" / "Bin");
    HWND window = Platform::CreateHeadlessHandle(1280, 720);
    KelvoGFX::DXDevice* device = nullptr;
    {
        testsupport::CaptureStdout quiet;
        device = KelvoGFX::DXDevice::Create(window, false, 1280, 720);
    }
    if (device == nullptr) {
        state.SkipWithError("no device on the layer");
        DestroyWindow(window);
        return;
    }
    KUTL::KelvoPointer<KelvoGFX::iCamera> camera = device->CreateCamera({0, 0, 1280, 720});
    std::vector<KUTL::KelvoPointer<KelvoGFX::iSprite>> sprites;
    KUTL::KelvoPointer<KelvoGFX::iText> line;
    if (state.range(0) != 0) {
        for (int i = 0; i < 500; ++i) {
            sprites.push_back(device->CreateSprite("__DEFAULT__.png"));
            sprites.back()->SetRect((i * 37) % 1200, (i * 53) % 680, 32, 32);
        }
        line = device->CreateText(std::string("Bench"));
        line->m_text = text;
        line->m_size = 16;
    }
    testsupport::CaptureStdout quiet;
    for (auto _ : state) {
        device->RenderScene(1.0f / 60.0f);
        device->Present();
    }
    state.counters["draws"] = static_cast<double>(device->GetFrameStatistics()->peakDrawCalls);
    sprites.clear();
    line = KUTL::KelvoPointer<KelvoGFX::iText>();
    camera = KUTL::KelvoPointer<KelvoGFX::iCamera>();
    delete device;
    DestroyWindow(window);
}
BENCHMARK(Frame2D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
