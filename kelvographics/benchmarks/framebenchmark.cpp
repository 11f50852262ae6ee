// The whole deferred frame at 1280 x 720 on GL (llvmpipe here): a ground with
// 100 or 1,000 placed cubes under a shadow-casting sun, 8 point lights (2
// casting shadows) and 2 spot lights; beside the same frame with no meshes
// and no lights (the passes' fixed cost) and with the meshes but no lights.
// Reported besides the time of a frame (RenderScene and Present): the frame
// statistics' phase times (the renderer's frame, the lighting pass) and the
// draw calls, as means per frame.
//
//   kelvographics_framebenchmark [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/dxdevice.h"
#include "device/framestatistics.h"
#include "graphicstest/meshbuilder.h"
#include "graphicstest/resourcetree.h"
#include "scene/camera.h"
#include "scene/inode.h"
#include "scene/lights.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace {

using KMAT::Vector3;
using KMAT::Vector4;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

KelvoGFX::LightColor Colour(float r, float g, float b, float power) {
    KelvoGFX::LightColor colour;
    colour.r = r;
    colour.g = g;
    colour.b = b;
    colour.power = power;
    return colour;
}

// A device on GL in a fresh copy of the source Resources, with the scene.
class FrameWorld {
public:
    FrameWorld(int meshes, bool lights) {
        std::filesystem::create_directories(m_temp / "Game" / "Bin");
        std::filesystem::copy(graphicstest::SourceResources(), m_temp / "Resources",
                              std::filesystem::copy_options::recursive);
        m_workingDir = std::make_unique<testsupport::ScopedWorkingDir>(m_temp / "Game" / "Bin");
        m_window = Platform::CreateHeadlessHandle(kWidth, kHeight);
        {
            testsupport::CaptureStdout quiet;
            m_device = KelvoGFX::DXDevice::Create(m_window, false, kWidth, kHeight);
        }
        if (m_device == nullptr) return;
        m_device->SetMotionBlurEnabled(0);
        m_camera = m_device->CreateCamera({0, 0, kWidth, kHeight});
        auto* camera = static_cast<KelvoGFX::Camera*>(m_camera.Get());
        camera->SetReflectionsEnabled(false);
        camera->SetAmbientColor(KelvoGFX::Color(0.2f, 0.2f, 0.2f, 1.0f));
        camera->m_position = Vector3(0.0f, -90.0f, 45.0f);
        camera->m_target = Vector3(0.0f, 0.0f, 0.0f);
        if (meshes > 0) {
            AddMesh("ground", graphicstest::BoxVertices(Vector3(80, 80, 0.5f), Vector3(0, 0, -0.5f)));
            // The cubes on a square grid over the ground.
            const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(meshes))));
            const float spacing = 140.0f / static_cast<float>(side);
            for (int i = 0; i < meshes; ++i) {
                const float x = (static_cast<float>(i % side) + 0.5f) * spacing - 70.0f;
                const float y = (static_cast<float>(i / side) + 0.5f) * spacing - 70.0f;
                const float half = spacing * 0.3f;
                AddMesh("cube" + std::to_string(i),
                        graphicstest::BoxVertices(Vector3(half, half, half), Vector3(x, y, half)));
            }
        }
        if (lights) AddLights();
    }

    ~FrameWorld() {
        if (m_device != nullptr) m_device->DestroyCamera(m_camera);
        m_camera = KUTL::KelvoPointer<KelvoGFX::iCamera>();
        delete m_device;
        DestroyWindow(m_window);
    }

    KelvoGFX::DXDevice* Device() const { return m_device; }

private:
    void AddMesh(const std::string& name, const std::vector<KelvoGFX::ModelVertex>& vertices) {
        const int triangles = static_cast<int>(vertices.size() / 3);
        KelvoGFX::iNode* node =
            m_device->CreateMeshNode(name, vertices.data(), static_cast<int>(vertices.size()), &triangles, 1);
        if (node != nullptr) node->SetColor(Vector3(0.8f, 0.8f, 0.8f), true);
    }

    void AddLights() {
        KelvoGFX::DirectionalLightInfo sun;
        sun.direction = Vector4(0.4f, 0.3f, -0.87f, 0.0f);
        sun.color = Colour(255, 245, 230, 0.8f);
        sun.castShadows = 1;
        m_device->CreateDirectionalLight(sun);
        for (int i = 0; i < 8; ++i) {
            const float angle = static_cast<float>(i) * 0.785398f;
            KelvoGFX::PointLightInfo point;
            point.position = Vector4(40.0f * std::cos(angle), 40.0f * std::sin(angle), 8.0f, 1.0f);
            point.color = Colour(255, 200, 150, 1.0f);
            point.radius = 30.0f;
            KelvoGFX::PointLight* light = m_device->CreatePointLight(point);
            if (light != nullptr) light->m_castShadows = i < 2;
        }
        for (int i = 0; i < 2; ++i) {
            KelvoGFX::SpotLightInfo spot;
            spot.position = Vector4(i == 0 ? -20.0f : 20.0f, -20.0f, 30.0f, 1.0f);
            spot.direction = Vector4(0.0f, 0.3f, -1.0f, 0.0f);
            spot.color = Colour(200, 220, 255, 1.0f);
            const float parameters[4] = {80.0f, 0.85f, 0.1f, 1.0f};
            std::copy(parameters, parameters + 4, spot.parameters);
            m_device->CreateSpotLight(spot);
        }
    }

    testsupport::TempDir m_temp;
    std::unique_ptr<testsupport::ScopedWorkingDir> m_workingDir;
    HWND m_window = nullptr;
    KelvoGFX::DXDevice* m_device = nullptr;
    KUTL::KelvoPointer<KelvoGFX::iCamera> m_camera;
};

// Arguments: the number of cubes (0: no ground either), lights (0 or 1).
void BM_DeferredFrame(benchmark::State& state) {
    FrameWorld world(static_cast<int>(state.range(0)), state.range(1) != 0);
    KelvoGFX::DXDevice* device = world.Device();
    if (device == nullptr) {
        state.SkipWithError("no GL device");
        return;
    }
    // The first frames compile and allocate; a shader the tree lacks says so
    // then.
    {
        testsupport::CaptureStdout out;
        testsupport::CaptureStderr debug;
        for (int i = 0; i < 3; ++i) {
            device->RenderScene(1.0f / 60.0f);
            device->Present();
        }
    }
    double frame = 0.0;
    double lighting = 0.0;
    double draws = 0.0;
    for (auto _ : state) {
        device->RenderScene(1.0f / 60.0f);
        device->Present();
        const KelvoGFX::FrameStatistics* statistics = device->GetFrameStatistics();
        frame += statistics->phaseTimes[0];
        lighting += statistics->phaseTimes[1];
        draws += statistics->drawCalls;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["render_ms"] = frame / n * 1000.0;
    state.counters["lighting_ms"] = lighting / n * 1000.0;
    state.counters["draw_calls"] = draws / n;
}

BENCHMARK(BM_DeferredFrame)
    ->ArgNames({"meshes", "lights"})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
