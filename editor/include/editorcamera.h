#pragma once
// The editor's viewport camera: a graphics camera and a directional light it
// owns, moved every editor tick by the keyboard, the mouse and pad 0 (fly,
// pan, orbit, zoom, dolly) and by a one-second focus flight to an entity. In
// the editor view it shows the editor's layers under a fixed environment; in
// the ship preview the game's layers under the environment of the volume it
// is in.

#include "kelvopointer.h"
#include "scene/icamera.h"
#include "vector3.h"

#include "engine/referenceobject.h"

namespace KelvoGFX {
class DirectionalLight;
class iDevice;
}  // namespace KelvoGFX

namespace KENG {
class Entity;
class EnvironmentVolume;
}  // namespace KENG

namespace KEDT {

class EditorCamera : public KENG::ReferenceObject {
public:
    // The editor view's layers (the checkpoints' layer added while shown) and
    // the ship preview's, and the light's.
    static constexpr int kEditorLayers = 0x203;
    static constexpr int kCheckpointLayer = 0x10000;
    static constexpr int kPreviewLayers = 6;
    static constexpr int kLightLayer = 0x200;

    // Once the engine runs: injected, the graphics camera over the whole
    // window and the light made, the editor environment applied, the orbit
    // target ahead; the graphics camera starts switched off (play mode).
    void Setup();
    // The device destroys the graphics camera and the light.
    void Teardown();
    // One editor tick with the frame's unscaled dt: environment, drag anchor,
    // focus flight, pan, then orbit (Alt), fly (right button or pad) or stay.
    void Update(float dt) override;

    KUTL::KelvoPointer<KelvoGFX::iCamera> GetCamera() const { return m_graphicsCamera; }
    // Flies to the bounding sphere of the entity's model.
    void FocusOnEntity(const KUTL::KelvoPointer<KENG::Entity>& entity);
    // Over one second to radius x 3.3 from the centre along the unchanged
    // view direction; the orbit target becomes the centre.
    void FocusOn(const KMAT::Vector3& centre, float radius);
    // The camera stands at position, looking along m_forward.
    KMAT::Vector3 SetPosition(const KMAT::Vector3& position);
    // Moves notches x m_dollyStep along the view direction.
    void Dolly(int notches);

    // The graphics camera's position (zero without one).
    KMAT::Vector3 GetPosition() const;

    KMAT::Vector3 m_forward;
    KMAT::Vector3 m_right;
    KMAT::Vector3 m_up;
    KMAT::Vector3 m_movement;
    KMAT::Vector3 m_dragAnchor;
    float m_pitch = 0.0f;
    float m_yaw = 0.0f;
    float m_moveSpeed = 700.0f;
    float m_lookSpeed = 0.006f;
    float m_zoomSpeed = 2.0f;
    float m_panSpeed = 0.017f;
    KMAT::Vector3 m_target;
    float m_distance = 1500.0f;
    KMAT::Vector3 m_focusStart;
    KMAT::Vector3 m_focusEnd;
    uint8_t m_focusing = 0;
    int64_t m_focusStartTime = 0;
    float m_dollyStep = 100.0f;
    KUTL::KelvoPointer<KelvoGFX::iCamera> m_graphicsCamera;
    KelvoGFX::DirectionalLight* m_light = nullptr;
    uint8_t m_previewMode = 0;
    uint8_t m_showCheckpoints = 1;

private:
    struct Pad {
        float leftX = 0, leftY = 0, rightX = 0, rightY = 0;
        float leftShoulder = 0, rightShoulder = 0;
        bool active = false;
    };

    KelvoGFX::iDevice* Device() const;
    void ApplyEnvironment();
    void ApplyEditorEnvironment();
    void ApplyVolume(const KENG::EnvironmentVolume& volume);
    void RecomputeAxes();
    void ApplyMovement();
    void FlyStep(float dt, const Pad& pad);
    void OrbitStep();
    void SetPlacement(const KMAT::Vector3& position, const KMAT::Vector3& lookAt);
    Pad ReadPad() const;
};

}  // namespace KEDT
