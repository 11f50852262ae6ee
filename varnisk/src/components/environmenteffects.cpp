/*
 * Creates a sky model and keeps its globe, cloud shells and rings turning. Initialize makes the
 * entity, and Update finds it again by the same name, then turns the model's named nodes by rate
 * times dt. The angles build up in the nodes' own transforms, so no running angle is kept here.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/environmenteffects.h"

#include <cstdio>

#include "matrix4.h"
#include "scene/inode.h"

#include "components/model.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

const char* const kSkyEntity = "SkyRing";
const char* const kSkyModel = "Models\\m_sky_ring_00.kmb";
constexpr int kSkyboxLayer = 128;

struct Turn {
    const char* name;
    float rate;  // radians per second
};

// The sign gives the direction. At -0.14 radians per second "clouds0" needs about 45 seconds for a
// full turn.
const Turn kShells[] = {{"globe", -0.01f}, {"clouds0", -0.14f}, {"clouds1", -0.08f}, {"clouds2", -0.06f}};

// Ring n turns at the rate of n % 5.
const float kRingRates[] = {0.15f, -0.025f, 0.075f, 0.015f, -0.075f};
constexpr int kRingCount = 16;

// Multiplying on the right turns the node about its own Y axis and keeps its place. A missing
// parent or node is skipped.
void TurnNode(KelvoGFX::iNode* under, const char* name, float angle) {
    KelvoGFX::iNode* node = under ? under->FindNode(name, false) : nullptr;
    if (node) node->SetTransform(node->GetTransform(false, false) * KMAT::Matrix4::RotationY(angle));
}

}  // namespace

KUTL::MetaType* EnvironmentEffects::GetMeta() const { return KUTL::MetaOf<EnvironmentEffects>(); }

void EnvironmentEffects::Initialize() {
    KUTL::KelvoPointer<KENG::Entity> sky = CreateEntity(kSkyEntity);
    if (!sky.Get()) return;
    KENG::Model* model = sky->AddComponent<KENG::Model>().Get();
    if (!model) return;
    model->LoadModel(kSkyModel);
    if (model->m_node) model->m_node->SetLayerMask(kSkyboxLayer, true);
}

void EnvironmentEffects::Update(float dt) {
    KENG::Entity* sky = FindEntity(kSkyEntity).Get();
    KENG::Model* model = sky ? sky->GetModel().Get() : nullptr;
    KelvoGFX::iNode* root = model ? model->m_node : nullptr;
    if (!root) return;
    for (const Turn& shell : kShells) TurnNode(root, shell.name, shell.rate * dt);
    // The rings are looked up under this pivot; without it the shells still turn.
    KelvoGFX::iNode* pivot = root->FindNode("ring_pivot", false);
    if (!pivot) return;
    for (int ring = 0; ring < kRingCount; ++ring) {
        char name[8];
        std::snprintf(name, sizeof name, "ring%02d", ring);
        // Five rates repeat over sixteen rings: "ring07" uses entry 7 % 5 = 2, which is 0.075.
        TurnNode(pivot, name, kRingRates[ring % 5] * dt);
    }
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::EnvironmentEffects>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::EnvironmentEffects, "EnvironmentEffects")
