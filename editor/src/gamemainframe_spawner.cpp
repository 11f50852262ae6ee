// The spawner entity: where "Enter Game" puts the first player instead of the
// game mode's spawn point.
#include "gamemainframe.h"

#include <cmath>

#include "components/body.h"
#include "components/model.h"
#include "components/transform.h"
#include "engine/entity.h"
#include "rigidbody.h"
#include "scene/inode.h"

namespace KEDT {

namespace {

const char kSpawnerName[] = "SpawnerEntity";
constexpr float kSpawnerScale = 30.0f;

}  // namespace

KUTL::KelvoPointer<KENG::Entity> GameMainFrame::FindSpawnerEntity() const { return FindEntity(kSpawnerName); }

// Returns null both when a spawner already exists and when none could be created, so a non-null
// result is always a new entity. A component that can't be added is skipped and the entity is
// still returned.
KUTL::KelvoPointer<KENG::Entity> GameMainFrame::CreateSpawnerEntity() {
    if (FindSpawnerEntity()) return KUTL::KelvoPointer<KENG::Entity>();
    KUTL::KelvoPointer<KENG::Entity> spawner = CreateEntity(kSpawnerName);
    KENG::Entity* entity = spawner.Get();
    if (!entity) return spawner;
    // Never saved with the level.
    entity->AddTag("noserialize");

    if (KENG::Model* model = entity->AddComponent<KENG::Model>().Get()) {
        model->LoadModel("Models\\m_editor_gizmo_checkPoint.kmb");
        if (KelvoGFX::iNode* node = model->m_node) {
            node->SetColor(KMAT::Vector3(1.0f, 0.0f, 0.0f), true);
            node->SetOpacity(1.0f, true);
            // 0x201 sets bits 0 and 9 of the mask.
            node->SetLayerMask(0x201, true);
        }
    }

    if (KENG::Transform* transform = entity->GetTransform().Get()) {
        const KMAT::Vector3& scale = transform->GetScale();
        // One differing axis is enough to set all three. Floats near 30 lie about 1.9e-6 apart, so
        // with a 1e-6 tolerance only a scale of exactly 30 skips the call; a scale of 1 is off by
        // 29 and is replaced.
        if (std::fabs(scale.x - kSpawnerScale) >= 1e-6f || std::fabs(scale.y - kSpawnerScale) >= 1e-6f ||
            std::fabs(scale.z - kSpawnerScale) >= 1e-6f)
            transform->SetScale(KMAT::Vector3(kSpawnerScale, kSpawnerScale, kSpawnerScale));
        transform->SetRotationFromDirections(KMAT::Vector3(1.0f, 0.0f, 0.0f), KMAT::Vector3(0.0f, 0.0f, 1.0f));
        transform->SetTranslation(KMAT::Vector3(0.0f, 0.0f, 0.0f));
    }

    if (KENG::Body* body = entity->AddComponent<KENG::Body>().Get()) {
        body->SetShape("sphere");
        // It takes the transform's pose when the transform reports its change.
        if (KPHY::RigidBody* rigid = body->GetRigidBody()) {
            // The inertia comes from the shapes, so SetShape has to run first. The orientation is
            // then normalized before the transform and the world inertia are updated, as both
            // depend on a unit rotation.
            rigid->ComputeInertiaFromShapes();
            rigid->m_orientation.Normalize();
            rigid->UpdateTransform();
            rigid->UpdateWorldInertia();
        }
    }
    return spawner;
}

}  // namespace KEDT
