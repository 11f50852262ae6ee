/*
 * A Camera with layer masks of its own that takes its viewport from the graphics system in each
 * PostUpdate, so an editor viewport with no area switches it off.
 */
#include "components/editorcamera.h"

#include "scene/lights.h"

#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace KENG {

KUTL::MetaType* EditorCamera::GetMeta() const { return KUTL::MetaOf<EditorCamera>(); }

void EditorCamera::Initialize() {
    Camera::Initialize();
    SetLayerMask(515);
    // The base Initialize must run first: it creates the light, with mask 0.
    if (m_light) m_light->SetLayerMask(512);
}

void EditorCamera::PostUpdate(float dt) {
    Camera::PostUpdate(dt);
    if (KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>()) SetViewport(graphics->m_editorViewport);
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::EditorCamera>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Camera>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::EditorCamera, "EditorCamera")
