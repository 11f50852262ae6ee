/*
 * Camera restricted to the world layer that brings its own EnvironmentEffects entity and keeps its
 * viewport equal to the game viewport held by Graphics.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/menucamera.h"

#include "components/environmenteffects.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace VRN {

namespace {
constexpr int kWorldLayer = 2;
}

KUTL::MetaType* MenuCamera::GetMeta() const { return KUTL::MetaOf<MenuCamera>(); }

void MenuCamera::Initialize() {
    KENG::Camera::Initialize();
    SetLayerMask(kWorldLayer);
    if (KENG::Entity* effects = CreateEntity("EnvironmentEffects").Get()) effects->AddComponent<EnvironmentEffects>();
}

void MenuCamera::PostUpdate(float dt) {
    KENG::Camera::PostUpdate(dt);
    // Copied each frame, after the base class has done its own update, so a changed game viewport
    // is picked up. Without a Graphics system the viewport is left alone.
    if (const KENG::Graphics* graphics = GetSystem<KENG::Graphics>().Get()) SetViewport(graphics->m_gameViewport);
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::MenuCamera>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Camera>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::MenuCamera, "MenuCamera")
