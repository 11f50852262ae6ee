/*
 * Answers questions about what a ship touched by walking from the contact to the other body and on
 * to its rigid body or its owner's model, where a missing link gives false, and turns two axes
 * into a rotation matrix.
 */
#include "other/shipparts.h"

#include "rigidbody.h"

#include "components/body.h"
#include "components/model.h"
#include "engine/entity.h"

namespace VRN {

bool IsLevelContact(const KENG::CollisionInfo& info) {
    const KENG::Body* other = info.m_other.Get();
    const KPHY::RigidBody* rigid = other ? other->GetRigidBody() : nullptr;
    return rigid && rigid->m_kind == KPHY::RigidBody::KIND_LEVEL;
}

// Only the model's name is lowered, not the marker, so a marker with a capital letter never
// matches: "wall" is found in "Big_Wall", "Wall" is not.
bool OtherModelNameContains(const KENG::CollisionInfo& info, const char* marker) {
    const KENG::Body* other = info.m_other.Get();
    KUTL::KelvoPointer<KENG::Entity> owner = other ? other->GetOwner() : KUTL::KelvoPointer<KENG::Entity>();
    KUTL::KelvoPointer<KENG::Model> model = owner.Get() ? owner->GetModel() : KUTL::KelvoPointer<KENG::Model>();
    if (!model.Get()) return false;
    std::string name = model->GetModelName();
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name.find(marker) != std::string::npos;
}

KMAT::Matrix4 AxesMatrix(KMAT::Vector3 up, KMAT::Vector3 forward) {
    KMAT::Quaternion rotation;
    rotation.FromAxes(up, forward, true);
    return rotation.ToMatrix();
}

}  // namespace VRN
