/*
 * Gives a component short ways to reach common components beside it, and tells whether its owner
 * is the entity shown in the editor. The shortcuts forward to GetComponent, and their callers test
 * the pointer before using it.
 */
#include "engine/component.h"

#include "components/agent.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "systems/editor.h"

namespace KENG {

KUTL::MetaType* Component::GetMeta() const { return KUTL::MetaOf<Component>(); }

KUTL::KelvoPointer<Transform> Component::GetTransform() const { return GetComponent<Transform>(); }
KUTL::KelvoPointer<Agent> Component::GetAgent() const { return GetComponent<Agent>(); }
KUTL::KelvoPointer<Model> Component::GetModel() const { return GetComponent<Model>(); }
KUTL::KelvoPointer<Body> Component::GetBody() const { return GetComponent<Body>(); }
KUTL::KelvoPointer<Camera> Component::GetCamera() const { return GetComponent<Camera>(); }

bool Component::IsInspectedInEditor() const {
    if (!g_engine) return false;
    KUTL::KelvoPointer<Editor> editor = g_engine->GetSystem<Editor>();
    if (!editor.Get()) return false;
    KUTL::KelvoPointer<Entity> inspected = editor->m_inspectedEntity;
    KUTL::KelvoPointer<Entity> owner = GetOwner();
    // Both pointers must be set before they are compared; otherwise a component without an owner
    // would count as inspected whenever nothing is being inspected.
    return inspected.Get() && owner.Get() && inspected.Get() == owner.Get();
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Component>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Component, "Component")
