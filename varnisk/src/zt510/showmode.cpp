/*
 * Runs a small scene for looking at a model: a lamp, an editor camera and an object loaded from a
 * file. Initialize builds the scene and may switch the graphics view mode. Update adds or removes
 * spot lights by key and moves them round the origin. Shutdown gives back the lights and the view
 * mode before the base class shuts down.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "zt510/showmode.h"
#include "components/editorcamera.h"
#include "components/listener.h"
#include "components/model.h"
#include "components/agent.h"
#include "framework/controller.h"
#include "zt510/freecamera.h"
#include "systems/graphics.h"
#include "zt510/objmodel.h"
#include "systems/inputsystem.h"

#include <cmath>

#include "components/pointlight.h"
#include "device/idevice.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "scene/lights.h"

namespace ZT510 {

namespace {

constexpr int kKeyO = 0x4F;
constexpr int kKeyP = 0x50;
constexpr float kTwoPi = 6.2831855f;

// Position and direction are only starting values, since Update overwrites their x, y and z in the
// same frame. It keeps w, so the 1 of the point and the 0 of the direction set here last.
KelvoGFX::SpotLightInfo NewSpotLight() {
    KelvoGFX::SpotLightInfo info;
    info.position = KMAT::Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    info.direction = KMAT::Vector4(0.0f, 0.0f, -1.0f, 0.0f);
    info.color.r = 255.0f;
    info.color.g = 255.0f;
    info.color.b = 255.0f;
    info.color.a = 1.0f;
    info.color.power = 100.0f;
    info.parameters[0] = 0.4f;
    info.parameters[1] = 0.15f;
    info.parameters[2] = 1.0f;
    return info;
}

}  // namespace

KUTL::MetaType* ShowMode::GetMeta() const { return KUTL::MetaOf<ShowMode>(); }

void ShowMode::Initialize() {
    KENG::GameMode::Initialize();
    KENG::EngineInjector* injector = m_injector.Get();
    KENG::Engine* engine = injector ? injector->m_engine.Get() : nullptr;
    KENG::Graphics* graphics = GetSystem<KENG::Graphics>().Get();
    // The mode is changed only from 0 and outside the editor. m_tookEditorView remembers that it
    // was done here, so that Shutdown undoes nothing else.
    if (engine && graphics && !engine->m_launchOptions.openEditor && graphics->m_viewMode == 0) {
        graphics->m_viewMode = 1;
        m_tookEditorView = true;
    }
    if (KENG::Entity* light = CreateEntity("Light").Get()) {
        KUTL::KelvoPointer<KENG::PointLight> lamp = light->AddComponent<KENG::PointLight>();
        light->GetTransform()->SetTranslation(KMAT::Vector3(0.0f, 0.0f, 20.0f));
        if (lamp.Get()) {
            lamp->radius = 150.0f;
            lamp->diffusePower = 0.5f;
        }
    }
    if (KENG::Entity* camera = CreateEntity("EditorCamera").Get()) {
        camera->AddComponent<KENG::EditorCamera>();
        camera->AddComponent<KENG::Listener>();
        camera->AddComponent<FreeCamera>();
    }
    if (KENG::Entity* model = CreateEntity("objModel").Get())
        if (OBJModel* obj = model->AddComponent<OBJModel>().Get()) obj->Load(KUTL::Path("bunny.obj"));
}

void ShowMode::Update(float dt) {
    KENG::GameMode::Update(dt);
    m_lightAngle += 2.0f * dt;
    KENG::Input* input = GetSystem<KENG::Input>().Get();
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (input && device) {
        // P is handled before O, so pressing both in one frame adds a light and removes it again.
        // A light the device fails to create is not stored, which keeps null out of the list that
        // the loop below dereferences.
        if (input->IsTriggered(kKeyP))
            if (KelvoGFX::SpotLight* light = device->CreateSpotLight(NewSpotLight())) m_spotLights.push_back(light);
        if (input->IsTriggered(kKeyO) && !m_spotLights.empty()) {
            device->DestroySpotLight(m_spotLights.back());
            m_spotLights.pop_back();
        }
    }
    const float n = static_cast<float>(m_spotLights.size());
    for (size_t i = 0; i < m_spotLights.size(); ++i) {
        // The lights share the circle evenly: with four, they stand a quarter turn apart. With
        // none, n is 0 but the loop does not run, so nothing is divided by it. Adding or removing
        // one shifts the others to the new spacing at once.
        const float a = static_cast<float>(i) * kTwoPi / n + m_lightAngle;
        const float c = std::cos(a);
        const float s = std::sin(a);
        // A circle of radius 40 at height 20, turning at 2 radians a second, or once in about 3.14
        // seconds. The direction is the position negated, so each light points at the origin; its
        // length is about 44.7, not 1.
        m_spotLights[i]->m_position = KMAT::Vector4(40.0f * c, 40.0f * s, 20.0f, m_spotLights[i]->m_position.w);
        m_spotLights[i]->m_direction = KMAT::Vector4(-40.0f * c, -40.0f * s, -20.0f, m_spotLights[i]->m_direction.w);
    }
}

// The list holds plain pointers to lights made by the device, so they have to be handed back to it
// before the list is cleared.
void ShowMode::Shutdown() {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (device)
        for (KelvoGFX::SpotLight* light : m_spotLights) device->DestroySpotLight(light);
    m_spotLights.clear();
    KENG::Graphics* graphics = GetSystem<KENG::Graphics>().Get();
    // If something else has changed the mode since Initialize, that choice stands.
    if (m_tookEditorView && graphics && graphics->m_viewMode == 1) graphics->m_viewMode = 0;
    m_tookEditorView = false;
    KENG::GameMode::Shutdown();
}

}  // namespace ZT510

template <>
void KUTL::RegisterMeta<ZT510::ShowMode>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(ZT510::ShowMode, "ShowMode")
