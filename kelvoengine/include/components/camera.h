#pragma once
// The camera through which a view of the scene is shown. It owns a graphics
// camera and a directional light of its own, registers in the Graphics
// system's camera list, places the graphics camera from its entity's
// Transform (or aims it at m_lookAtTarget), eases the field of view toward
// m_targetFov, and blends the level's default environment with the
// environment volumes it is in or fading out of.

#include <vector>

#include "kelvopointer.h"
#include "scene/icamera.h"

#include "components/environmentvolume.h"
#include "components/transform.h"
#include "engine/component.h"

namespace KelvoGFX {
class DirectionalLight;
class iDevice;
}  // namespace KelvoGFX

namespace KENG {


struct EnvironmentVolumeBlend {
    KUTL::KelvoPointer<EnvironmentVolume> volume;
    float weight = 0.0f;
    bool inside = false;
};

class Camera : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Makes the graphics camera over the whole window and the light (layer
    // mask 0), registers the camera and tags the entity "camera" and
    // "noserialize". Without a device there is neither camera nor light.
    void Initialize() override;
    // Warns every frame while three or more volumes are listed.
    void PreUpdate(float dt) override;
    // Fades the volume weights, drops dead and faded entries, and hands the
    // blended environment, colour maps, field of view and skybox mask over.
    void Update(float dt) override;
    // Places the eye, look-at point and up vector.
    void PostUpdate(float dt) override;
    // Unregisters, then destroys the light and the graphics camera.
    void Shutdown() override;

    // Width and height both non-zero: enabled with the rectangle; otherwise
    // disabled, keeping the old rectangle.
    void SetViewport(const KelvoGFX::Viewport& viewport);
    // Inside: marks the volume's entry inside (appending one of weight 0 when
    // there is none). Outside: marks an existing entry outside.
    void SetInEnvironmentVolume(bool inside, KUTL::KelvoPointer<EnvironmentVolume> volume);

    // The layer mask of the graphics camera (0 without one).
    int GetLayerMask() const;
    void SetLayerMask(int mask);

    KUTL::KelvoPointer<KelvoGFX::iCamera> m_camera;
    KUTL::KelvoPointer<Transform> m_lookAtTarget;
    float m_currentFov = 0.5235988f;
    float m_targetFov = 0.5235988f;
    float m_fovRate = 1.0f;
    KelvoGFX::DirectionalLight* m_light = nullptr;
    std::vector<EnvironmentVolumeBlend> m_volumes;
    float m_levelWeight = 1.0f;

protected:
    // The Graphics system's device, null without one.
    KelvoGFX::iDevice* Device() const;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Camera)

KENG_RUNTIME_INCLUDE_FILE()
