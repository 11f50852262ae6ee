// The scene manager's frame preparation on a device over the recording
// Direct3D stand-in: 10,000 placed nodes, 1,000 texture animations and 1,000
// texture scrolls, with 10,000 debug lines queued through LineTo every frame;
// beside the flattening of the same world alone.

#include <benchmark/benchmark.h>

#include <string>

#include "device/dxdevice.h"
#include "graphicstest/standindevice.h"
#include "resources/textureanimationinfo.h"
#include "scene/mesh.h"
#include "scene/node.h"
#include "scene/scene.h"
#include "scene/scenemanager.h"

namespace {

using KelvoGFX::Mesh;
using KelvoGFX::Node;
using KelvoGFX::Scene;
using KUTL::KelvoPointer;

constexpr int kCopies = 100;
constexpr int kModelNodes = 100;
constexpr int kAnimations = 1000;
constexpr int kScrolls = 1000;
constexpr int kLines = 10000;

// A device on the stand-in whose world holds 100 copies of a model of 100
// nodes with a mesh each, and the scene manager's animation and scroll
// records.
class World {
public:
    World() {
        if (m_device == nullptr) return;
        KelvoPointer<Mesh> mesh(new Mesh(nullptr));
        mesh->SetBounds(KMAT::Vector3(0.0f, 0.0f, 0.5f), KMAT::Vector3(1.0f, 1.0f, 1.0f), 1.5f);
        for (int i = 0; i < kModelNodes; ++i) {
            Node* node = new Node(m_device, "part" + std::to_string(i));
            node->AttachMesh(mesh);
            node->SetTransform(KMAT::Matrix4::Translation(static_cast<float>(i), 0.0f, 0.0f));
            m_model.AddChild(node);
        }
        Scene* root = m_device->GetSceneManager()->GetRoot();
        for (int i = 0; i < kCopies; ++i) {
            root->AddCopyOf(&m_model)->SetTransform(KMAT::Matrix4::Translation(0.0f, static_cast<float>(i), 0.0f));
        }
        KelvoPointer<KelvoGFX::TextureAnimationInfo> info(new KelvoGFX::TextureAnimationInfo("a.atx"));
        for (int i = 0; i < kAnimations; ++i) m_device->GetSceneManager()->AddTextureAnimation(info);
        for (int i = 0; i < kScrolls; ++i) m_device->GetSceneManager()->AddTextureScroll();
    }

    KelvoGFX::DXDevice* Device() const { return m_device; }

private:
    // The model scene outlives the device's world, which holds its copies.
    Scene m_model{nullptr};
    graphicstest::StandInDevice m_standIn{64, 48};
    KelvoGFX::DXDevice* m_device = m_standIn.Device();
};

void SceneManagerUpdate(benchmark::State& state) {
    World world;
    KelvoGFX::DXDevice* device = world.Device();
    if (device == nullptr) {
        state.SkipWithError("no device on the stand-in");
        return;
    }
    KelvoGFX::SceneManager* scene = device->GetSceneManager();
    const KelvoGFX::Color colours[2] = {KelvoGFX::Color(1, 0, 0, 1), KelvoGFX::Color(0, 1, 0, 1)};
    int frame = 0;
    for (auto _ : state) {
        device->MoveTo(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < kLines; ++i) {
            device->LineTo(static_cast<float>(i), 1.0f, 0.0f, 1);
        }
        // A new colour hands the queued lines to the scene manager.
        device->SetDebugColor(colours[++frame % 2]);
        scene->Update(0.016f);
        benchmark::DoNotOptimize(scene->GetOpaqueList().data());
        scene->DestroyDebugEntities();
        scene->ClearDebugVertices();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene->GetOpaqueList().size()));
}
BENCHMARK(SceneManagerUpdate)->Unit(benchmark::kMicrosecond);

void BuildRenderListsAlone(benchmark::State& state) {
    World world;
    if (world.Device() == nullptr) {
        state.SkipWithError("no device on the stand-in");
        return;
    }
    Scene* root = world.Device()->GetSceneManager()->GetRoot();
    for (auto _ : state) {
        root->BuildRenderLists();
        benchmark::DoNotOptimize(root->GetOpaqueList().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(root->GetOpaqueList().size()));
}
BENCHMARK(BuildRenderListsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
