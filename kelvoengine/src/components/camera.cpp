/*
 * Blends the look of the environment volumes around a camera and drives a graphics camera and a
 * directional light with the result. Initialize creates both device objects and enters the
 * component in the graphics system's camera list, where EnvironmentVolume::Update finds it and
 * reports inside or outside through SetInEnvironmentVolume. Update turns those reports into
 * weights, mixes the settings and hands them to the device objects. PostUpdate places the camera
 * from the transform, and Shutdown leaves the list before it destroys what Initialize made.
 */
#include "components/camera.h"

#include <algorithm>
#include <cstdio>

#include "device/idevice.h"
#include "scene/camera.h"
#include "scene/lights.h"

#include "components/environmentvolume.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace KENG {

namespace {

// The level's default environment: the start values of a new volume.
const EnvironmentVolume& DefaultEnvironment() {
    static const EnvironmentVolume defaults;
    return defaults;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

KUTL::MetaType* Camera::GetMeta() const { return KUTL::MetaOf<Camera>(); }

KelvoGFX::iDevice* Camera::Device() const {
    // Looked up on each call and not kept, so without a graphics system the callers get null and
    // skip their device work.
    KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>();
    return graphics ? graphics->m_device : nullptr;
}

int Camera::GetLayerMask() const {
    // The mask is reached through the concrete camera type. A missing camera casts to null and
    // reads as mask 0.
    auto* camera = dynamic_cast<KelvoGFX::Camera*>(m_camera.Get());
    return camera ? camera->GetLayerMask() : 0;
}

void Camera::SetLayerMask(int mask) {
    if (auto* camera = dynamic_cast<KelvoGFX::Camera*>(m_camera.Get())) camera->SetLayerMask(mask);
}

void Camera::Initialize() {
    if (KelvoGFX::iDevice* device = Device()) {
        m_camera = device->CreateCamera(KelvoGFX::Viewport{0, 0, device->GetWindowWidth(), device->GetWindowHeight()});
        KelvoGFX::DirectionalLightInfo info;
        // Start values: Update overwrites the direction, r, g, b and power, but leaves a as set
        // here.
        info.direction = KMAT::Vector4(1.0f, 1.0f, -1.0f, 0.0f);
        info.color.r = 0.9411765f;
        info.color.g = 0.7058824f;
        info.color.b = 0.3921569f;
        info.color.a = 0.0f;
        info.color.power = 1.0f;
        m_light = device->CreateDirectionalLight(info);
        if (m_light) m_light->SetLayerMask(0);
    }
    // Both start equal, so the easing in Update has no gap to close until the target is changed.
    m_currentFov = m_targetFov = 0.5235988f;
    if (KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>())
        graphics->m_cameras.push_back(KUTL::KelvoPointer<Camera>(m_self));
    if (KUTL::KelvoPointer<Entity> owner = GetOwner()) {
        owner->AddTag("camera");
        owner->AddTag("noserialize");
    }
    // The level's look starts at full weight, while a new volume starts at 0 and has to fade in.
    m_levelWeight = 1.0f;
}

void Camera::PreUpdate(float) {
    // This only warns. Update still blends ambient, fog and light over all the volumes; just the
    // colour maps have no case for three or more and stay empty with blend 0.
    if (m_volumes.size() >= 3)
        std::printf("Camera is in more than 2 environment volumes. Interpolation between %d volumes is not supported.\n",
                    static_cast<int>(m_volumes.size()));
}

void Camera::Update(float dt) {
    // Fade.
    const bool anyInside = std::any_of(m_volumes.begin(), m_volumes.end(),
                                       [](const EnvironmentVolumeBlend& entry) { return entry.inside; });
    // Weights move by dt within 0 to 1, in opposite directions. Just after entering a volume, dt
    // 0.25 takes the level from 1 to 0.75 and the volume from 0 to 0.25.
    m_levelWeight = Clamp01(m_levelWeight + (anyInside ? -dt : dt));
    for (EnvironmentVolumeBlend& entry : m_volumes)
        if (entry.volume.Get()) entry.weight = Clamp01(entry.weight + (entry.inside ? dt : -dt));

    // Skybox, before the faded entries go.
    int skyboxMask = 128;
    // One live volume without a skybox is enough to hide it, even while that volume fades out.
    for (const EnvironmentVolumeBlend& entry : m_volumes)
        if (entry.volume.Get() && !entry.volume->m_showSkybox) skyboxMask = 0;

    // An entry outside goes only once it has faded to 0; one still inside stays even at weight 0.
    // Afterwards each remaining entry has a live volume, which the dereferences below rely on.
    std::erase_if(m_volumes, [](const EnvironmentVolumeBlend& entry) {
        return !entry.volume.Get() || (!entry.inside && entry.weight <= 0.0f);
    });

    // Blend with the default environment.
    const EnvironmentVolume& base = DefaultEnvironment();
    // Sums of value times weight, divided by the total weight further down. Fog density 0.1 at
    // level weight 0.75 and 0.5 at volume weight 0.25 give 0.075 + 0.125 = 0.2.
    KMAT::Vector4 ambient = base.m_ambientColor * m_levelWeight;
    KMAT::Vector4 fogColor = base.m_fogColor * m_levelWeight;
    float fogDensity = base.m_fogDensity * m_levelWeight;
    float fogFallOff = base.m_fogFallOff * m_levelWeight;
    KMAT::Vector3 lightDirection = base.m_lightDirection * m_levelWeight;
    KMAT::Vector3 lightColor = base.m_lightColor * m_levelWeight;
    float lightPower = base.m_lightPower * m_levelWeight;
    float total = m_levelWeight;
    for (const EnvironmentVolumeBlend& entry : m_volumes) {
        const EnvironmentVolume& volume = *entry.volume;
        const float w = entry.weight;
        ambient = ambient + volume.m_ambientColor * w;
        fogColor = fogColor + volume.m_fogColor * w;
        fogDensity += volume.m_fogDensity * w;
        fogFallOff += volume.m_fogFallOff * w;
        lightDirection = lightDirection + volume.m_lightDirection * w;
        lightColor = lightColor + volume.m_lightColor * w;
        lightPower += volume.m_lightPower * w;
        total += w;
    }
    // The weights need not add up to 1: two overlapping volumes at full weight total 2, and the
    // division makes their sum a mean. A total of 0 skips it and leaves the sums at 0.
    if (total > 0.0f) {
        const float inverse = 1.0f / total;
        ambient = ambient * inverse;
        fogColor = fogColor * inverse;
        fogDensity *= inverse;
        fogFallOff *= inverse;
        lightDirection = lightDirection * inverse;
        lightColor = lightColor * inverse;
        lightPower *= inverse;
        // Opposed directions can cancel out. Below a length of 0.1 the mean is replaced by +z
        // instead of normalizing a vector close to zero.
        if (lightDirection.LengthSquared() < 0.01f)
            lightDirection = KMAT::Vector3(0.0f, 0.0f, 1.0f);
        else
            lightDirection.Normalize();
    }

    // Colour maps.
    std::string map0;
    std::string map1;
    float blend = 0.0f;
    // Guards against 0 / 0 when both weights are still 0.
    auto ratio = [](float numerator, float denominator) { return denominator != 0.0f ? numerator / denominator : 0.0f; };
    if (m_volumes.size() == 1) {
        map1 = m_volumes[0].volume->m_colorMap;
        // Slot 0 stays empty and the blend runs against the level: a level weight of 0.75 gives
        // 0.25.
        blend = 1.0f - m_levelWeight;
    } else if (m_volumes.size() == 2) {
        const EnvironmentVolumeBlend& first = m_volumes[0];
        const EnvironmentVolumeBlend& second = m_volumes[1];
        // With both volumes fading out, the heavier one is weighed against the level: 0.6 and 0.3
        // with level weight 0.4 give 0.6 / (0.6 + 0.4) = 0.6. On equal weights the second is
        // taken.
        if (!first.inside && !second.inside) {
            const EnvironmentVolumeBlend& heavier = first.weight > second.weight ? first : second;
            map1 = heavier.volume->m_colorMap;
            blend = ratio(heavier.weight, heavier.weight + m_levelWeight);
        } else {
            // With at least one volume inside, the two maps fade into each other and the level
            // weight plays no part. Weights 0.75 and 0.25 give a blend of 0.25.
            map0 = first.volume->m_colorMap;
            map1 = second.volume->m_colorMap;
            blend = ratio(second.weight, first.weight + second.weight);
        }
    }

    // Closes the share m_fovRate * dt of the remaining gap: rate 4 and dt 0.1 cover 40 percent of
    // it.
    m_currentFov += (m_targetFov - m_currentFov) * m_fovRate * dt;

    if (KelvoGFX::iCamera* camera = m_camera.Get()) {
        camera->SetAmbientColor(KelvoGFX::Color(ambient.x, ambient.y, ambient.z, ambient.w));
        camera->SetFogColor(KelvoGFX::Color(fogColor.x, fogColor.y, fogColor.z, fogColor.w));
        camera->SetFogDensity(fogDensity);
        camera->SetFogFallOff(fogFallOff);
    }
    if (m_light) {
        m_light->m_direction = lightDirection;
        m_light->m_color.r = lightColor.x;
        m_light->m_color.g = lightColor.y;
        m_light->m_color.b = lightColor.z;
        m_light->m_color.power = lightPower;
    }
    if (KelvoGFX::iCamera* camera = m_camera.Get()) {
        camera->SetColorMap(0, map0);
        camera->SetColorMap(1, map1);
        camera->SetColorMapBlend(blend);
        camera->SetFieldOfView(m_currentFov);
        camera->SetSkyboxMask(skyboxMask);
    }
}

void Camera::PostUpdate(float) {
    auto* camera = dynamic_cast<KelvoGFX::Camera*>(m_camera.Get());
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (!camera || !transform) return;
    // With a target, the entity's own rotation is ignored and up is the world's z axis.
    if (m_lookAtTarget) {
        camera->m_position = transform->GetTranslation();
        camera->m_target = m_lookAtTarget->GetTranslation();
        camera->m_up = KMAT::Vector4(0.0f, 0.0f, 1.0f, 0.0f);
        return;
    }
    const KMAT::Matrix4 matrix = transform->GetMatrix();
    // A w of 1 takes in the translation and a w of 0 leaves it out, so position and target are
    // points and up is a direction. The target lies one local unit along +y.
    camera->m_position = (matrix * KMAT::Vector4(0.0f, 0.0f, 0.0f, 1.0f)).XYZ();
    camera->m_target = (matrix * KMAT::Vector4(0.0f, 1.0f, 0.0f, 1.0f)).XYZ();
    camera->m_up = matrix * KMAT::Vector4(0.0f, 0.0f, 1.0f, 0.0f);
}

void Camera::SetViewport(const KelvoGFX::Viewport& viewport) {
    KelvoGFX::iCamera* camera = m_camera.Get();
    if (!camera) return;
    // A viewport with no area switches the camera off and is not passed on; the next one with an
    // area switches it on again.
    if (viewport.width != 0 && viewport.height != 0) {
        camera->SetEnabled(true);
        camera->SetViewport(viewport);
    } else {
        camera->SetEnabled(false);
    }
}

void Camera::SetInEnvironmentVolume(bool inside, KUTL::KelvoPointer<EnvironmentVolume> volume) {
    // An entry whose volume is gone matches nothing: two empty pointers compare equal.
    if (!volume.Get()) return;
    for (EnvironmentVolumeBlend& entry : m_volumes) {
        if (entry.volume.Get() == volume.Get()) {
            entry.inside = inside;
            return;
        }
    }
    // A new entry starts at weight 0 so that it fades in. A volume left and entered again before
    // its entry is erased keeps the weight it had, and an outside report for an unknown volume
    // adds nothing.
    if (inside) m_volumes.push_back(EnvironmentVolumeBlend{volume, 0.0f, true});
}

void Camera::Shutdown() {
    // Leaving the list first keeps volumes from finding a camera whose device objects are gone.
    if (KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>())
        std::erase_if(graphics->m_cameras, [this](const KUTL::KelvoPointer<Camera>& camera) { return camera.Get() == this; });
    KelvoGFX::iDevice* device = Device();
    if (device && m_light) device->DestroyDirectionalLight(m_light);
    // Cleared even without a device, so a second Shutdown has nothing left to destroy.
    m_light = nullptr;
    if (device && m_camera) device->DestroyCamera(m_camera);
    m_camera = KUTL::KelvoPointer<KelvoGFX::iCamera>();
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Camera>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Camera, "Camera")
