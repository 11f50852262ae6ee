// The per-frame flattening of a world of placed models into render lists,
// beside a plain copy of as many entries (the floor), and the load of a
// 100,000-triangle model file onto the recording Direct3D stand-in.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/dxdevice.h"
#include "graphicstest/modelfiles.h"
#include "graphicstest/standindevice.h"
#include "resources/model.h"
#include "scene/scene.h"

namespace {

using KelvoGFX::Mesh;
using KelvoGFX::Node;
using KelvoGFX::Scene;
using KUTL::KelvoPointer;

constexpr int kCopies = 100;
constexpr int kModelNodes = 100;

// 100 copies of a model whose root holds 100 nodes with a mesh each.
struct World {
    // All nodes share one mesh, which has no device and gets its bounds by hand. Parts are spaced
    // along x and copies along y, so 100 nodes in each of 100 copies make 10,000 placed meshes.
    World() {
        KelvoPointer<Mesh> mesh(new Mesh(nullptr));
        mesh->SetBounds(KMAT::Vector3(0.0f, 0.0f, 0.5f), KMAT::Vector3(1.0f, 1.0f, 1.0f), 1.5f);
        for (int i = 0; i < kModelNodes; ++i) {
            Node* node = new Node(nullptr, "part" + std::to_string(i));
            node->AttachMesh(mesh);
            node->SetTransform(KMAT::Matrix4::Translation(static_cast<float>(i), 0.0f, 0.0f));
            model.AddChild(node);
        }
        for (int i = 0; i < kCopies; ++i) {
            world.AddCopyOf(&model)->SetTransform(KMAT::Matrix4::Translation(0.0f, static_cast<float>(i), 0.0f));
        }
    }

    // Declared before world and so destroyed after it: the copies in world go while the model they
    // were made from still exists.
    Scene model{nullptr};
    Scene world{nullptr};
};

void BuildRenderLists(benchmark::State& state) {
    World scene;
    for (auto _ : state) {
        scene.world.BuildRenderLists();
        benchmark::DoNotOptimize(scene.world.GetOpaqueList().data());
    }
    // Read after the loop, when the list holds the last build's entries, so the rate is in entries
    // per second and compares directly with CopyEntries.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.world.GetOpaqueList().size()));
}
BENCHMARK(BuildRenderLists)->Unit(benchmark::kMicrosecond);

void CopyEntries(benchmark::State& state) {
    World scene;
    // Built once, outside the timing. The source below is a reference to this list, not a copy of
    // it.
    scene.world.BuildRenderLists();
    const std::vector<Scene::SceneEntity>& source = scene.world.GetOpaqueList();
    std::vector<Scene::SceneEntity> copy;
    for (auto _ : state) {
        // clear keeps the vector's capacity, so only the first pass pays for growth and the later
        // ones measure the copying alone.
        copy.clear();
        for (const Scene::SceneEntity& entry : source) copy.push_back(entry);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(CopyEntries)->Unit(benchmark::kMicrosecond);

// Ten meshes of 10,000 triangles, so that every index fits in 16 bits.
void LoadModel(benchmark::State& state) {
    graphicstest::StandInDevice standIn(64, 48);
    std::filesystem::create_directories(standIn.Temp() / "Resources" / "Models");
    std::vector<graphicstest::MeshEntry> entries;
    // Even with three unshared corners per triangle a mesh needs 30,000 vertices, below the 65,536
    // that 16 bits can address.
    for (int i = 0; i < 10; ++i) entries.push_back({"Part" + std::to_string(i), 10000});
    const std::string file = (standIn.Temp() / "Resources" / "Models" / "m_big.kmb").string();
    if (!graphicstest::WriteModel(file, entries)) {
        state.SkipWithError("the model file could not be written");
        return;
    }
    KelvoGFX::DXDevice* device = standIn.Device();
    if (device == nullptr) {
        state.SkipWithError("no device on the stand-in");
        return;
    }
    for (auto _ : state) {
        standIn.Fake().ClearCalls();
        // Constructed directly, not fetched through the resource manager, and destroyed at the end
        // of each pass, so the time covers both loading and release.
        KelvoGFX::Model model("Models/m_big.kmb", "..\\..\\Resources\\Models\\m_big.kmb", device);
        benchmark::DoNotOptimize(model.GetScene());
    }
    // Ten meshes of 10,000 triangles give 100,000 per load, so the rate is in triangles per
    // second; this must follow any change to the entries above.
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(LoadModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
