/*
 * Flies, orbits and pans the editor's view and sets its lighting and fog. Setup makes the graphics
 * camera and light; Update then applies the environment, the focus glide, the pan, and finally
 * orbiting, flying or plain placement. The direction lives in yaw and pitch, from which
 * RecomputeAxes derives the three axes, while the position is stored in the graphics camera
 * itself. Orbiting turns around m_target at m_distance, so flying, panning and dollying move
 * m_target along with the camera.
 */
#include "editorcamera.h"

#include <cmath>

#include "device/idevice.h"
#include "performancecounter.h"
#include "records/color.h"
#include "scene/camera.h"
#include "scene/lights.h"
#include "xinput/xinput.h"

#include "components/environmentvolume.h"
#include "components/model.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"

namespace KEDT {

namespace {

constexpr float kPi = 3.14159265358979f;
// 30 degrees.
constexpr float kFieldOfView = kPi / 6.0f;
constexpr int kSkyboxFlag = 128;
constexpr float kMaxJump = 125.0f;  // pixels between ticks that still turn the view

// Key and button codes as the Input system stores them.
constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4, kAlt = 18;
constexpr int kKeyA = 65, kKeyD = 68, kKeyE = 69, kKeyQ = 81, kKeyS = 83, kKeyW = 87;

// Keeps the sign while softening small stick movements: -0.5 gives -0.25, and 1 stays 1.
float SignedSquare(float v) { return v * std::fabs(v); }

// Unit length; a zero direction stays zero.
KMAT::Vector3 Unit(const KMAT::Vector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v / length : v;
}

// An overshoot lands 1e-6 inside the vertical, so the view cannot tip over the top.
float ClampPitch(float pitch) {
    if (pitch > kPi / 2.0f) return kPi / 2.0f - 1e-6f;
    if (pitch < -kPi / 2.0f) return 1e-6f - kPi / 2.0f;
    return pitch;
}

// The pointer in viewport pixels, valid while it lies inside the viewport.
struct Pointer {
    KMAT::Vector3 position;
    bool valid = false;
};

Pointer ReadPointer(const KENG::Input& input) {
    Pointer pointer;
    // The position is filled in even when valid ends up false.
    pointer.position = KMAT::Vector3(static_cast<float>(input.m_mousePosition.x),
                                     static_cast<float>(input.m_mousePosition.y), 0.0f);
    const POINT& raw = input.m_rawMousePosition;
    pointer.valid = raw.x >= 0 && raw.y >= 0 && raw.x == input.m_mousePosition.x && raw.y == input.m_mousePosition.y;
    return pointer;
}

// The drag since the anchor, and whether it is short enough to act on (a
// longer jump is the pointer re-entering the viewport).
bool ShortDrag(const KMAT::Vector3& pointer, const KMAT::Vector3& anchor, float* dx, float* dy) {
    *dx = pointer.x - anchor.x;
    *dy = pointer.y - anchor.y;
    // Both deltas are written even when the result is false. A drag of (30, 40) has length 50 and
    // passes; (75, 100) has length 125 and does not.
    return KMAT::Vector3(*dx, *dy, 0.0f).Length() < kMaxJump;
}

}  // namespace

KelvoGFX::iDevice* EditorCamera::Device() const { return KENG::Graphics::DeviceOf(*this); }

void EditorCamera::Setup() {
    KENG::Engine* engine = KENG::g_engine;
    if (!engine) return;
    // The injection comes before Device and GetSystem, which look things up through this object.
    engine->Inject(m_self);
    KelvoGFX::iDevice* device = Device();
    KUTL::KelvoPointer<KENG::Graphics> graphics = GetSystem<KENG::Graphics>();
    if (!device || !graphics) return;
    m_graphicsCamera = device->CreateCamera(KelvoGFX::Viewport{0, 0, graphics->m_width, graphics->m_height});
    KelvoGFX::DirectionalLightInfo info;
    // Starting values for creation; ApplyEditorEnvironment below replaces the direction and
    // colour.
    info.direction = KMAT::Vector4(0.0f, 0.0f, -1.0f, 0.0f);
    info.color.r = info.color.g = info.color.b = 255.0f;
    info.color.power = 1.0f;
    info.castShadows = 0;
    m_light = device->CreateDirectionalLight(info);
    if (m_light) m_light->SetLayerMask(kLightLayer);
    ApplyEditorEnvironment();
    m_target = GetPosition() + m_forward * m_distance;
    // The camera is left disabled here, so it has to be enabled elsewhere before it is used.
    if (m_graphicsCamera) m_graphicsCamera->SetEnabled(false);
}

void EditorCamera::Teardown() {
    KelvoGFX::iDevice* device = Device();
    if (device && m_graphicsCamera) device->DestroyCamera(m_graphicsCamera);
    if (device && m_light) device->DestroyDirectionalLight(m_light);
    // The references are dropped even without a device, so a second call finds nothing to destroy.
    m_graphicsCamera = KUTL::KelvoPointer<KelvoGFX::iCamera>();
    m_light = nullptr;
}

KMAT::Vector3 EditorCamera::GetPosition() const {
    auto* camera = dynamic_cast<KelvoGFX::Camera*>(m_graphicsCamera.Get());
    // Without a camera the result is a default vector, so callers need no check of their own.
    return camera ? camera->m_position : KMAT::Vector3();
}

void EditorCamera::SetPlacement(const KMAT::Vector3& position, const KMAT::Vector3& lookAt) {
    auto* camera = dynamic_cast<KelvoGFX::Camera*>(m_graphicsCamera.Get());
    if (!camera) return;
    camera->m_position = position;
    camera->m_target = lookAt;
    // The up vector comes from m_up, so after a change of yaw or pitch RecomputeAxes must run
    // before this.
    camera->m_up = KMAT::Vector4(m_up.x, m_up.y, m_up.z, 0.0f);
}

void EditorCamera::RecomputeAxes() {
    // Z is up and yaw turns in the x-y plane. With yaw and pitch 0, forward is (1, 0, 0), right is
    // (0, -1, 0) and up is (0, 0, 1).
    m_forward = KMAT::Vector3(std::cos(m_yaw) * std::cos(m_pitch), std::sin(m_yaw) * std::cos(m_pitch), std::sin(m_pitch));
    // Built from yaw alone with z 0, so the horizon stays level at any pitch.
    m_right = KMAT::Vector3(std::cos(m_yaw - kPi / 2.0f), std::sin(m_yaw - kPi / 2.0f), 0.0f);
    m_up = m_right.Cross(m_forward);
}

void EditorCamera::ApplyMovement() {
    // With no movement this keeps the position but still points the camera along the new forward
    // axis.
    const KMAT::Vector3 position = GetPosition() + m_movement;
    SetPlacement(position, position + m_forward);
}

void EditorCamera::ApplyEditorEnvironment() {
    KelvoGFX::iCamera* camera = m_graphicsCamera.Get();
    if (camera) {
        camera->SetAmbientColor(KelvoGFX::Color(70.0f / 255.0f, 45.0f / 255.0f, 1.0f, 0.4f));
        camera->SetFogColor(KelvoGFX::Color(0.0f, 0.25f, 0.45f, 1.0f));
        camera->SetFogDensity(0.001f);
        camera->SetFogFallOff(1.0f);
        camera->SetEdgeDetection(KelvoGFX::Color(0.0f, 0.0f, 0.0f, 0.0f), 1.0f);
        camera->SetFieldOfView(kFieldOfView);
        camera->SetSkyboxMask(kSkyboxFlag);
    }
    if (m_light) {
        m_light->m_direction = Unit(KMAT::Vector3(1.0f, 1.0f, -1.0f));
        m_light->m_color.r = 240.0f / 255.0f;
        m_light->m_color.g = 180.0f / 255.0f;
        m_light->m_color.b = 100.0f / 255.0f;
        m_light->m_color.power = 1.0f;
    }
}

void EditorCamera::ApplyVolume(const KENG::EnvironmentVolume& volume) {
    if (KelvoGFX::iCamera* camera = m_graphicsCamera.Get()) {
        const KMAT::Vector4& ambient = volume.m_ambientColor;
        const KMAT::Vector4& fog = volume.m_fogColor;
        const KMAT::Vector3& edge = volume.m_edgeColor;
        camera->SetAmbientColor(KelvoGFX::Color(ambient.x, ambient.y, ambient.z, ambient.w));
        camera->SetFogColor(KelvoGFX::Color(fog.x, fog.y, fog.z, fog.w));
        camera->SetFogDensity(volume.m_fogDensity);
        camera->SetFogFallOff(volume.m_fogFallOff);
        camera->SetEdgeDetection(KelvoGFX::Color(edge.x, edge.y, edge.z, edge.w), 1.0f);
        // The field of view stays the editor's own; a volume does not change it.
        camera->SetFieldOfView(kFieldOfView);
        camera->SetSkyboxMask(volume.m_showSkybox ? kSkyboxFlag : 0);
    }
    if (m_light) {
        m_light->m_direction = Unit(volume.m_lightDirection);
        m_light->m_color.r = volume.m_lightColor.x;
        m_light->m_color.g = volume.m_lightColor.y;
        m_light->m_color.b = volume.m_lightColor.z;
        m_light->m_color.power = volume.m_lightPower;
    }
}

void EditorCamera::ApplyEnvironment() {
    auto* camera = dynamic_cast<KelvoGFX::Camera*>(m_graphicsCamera.Get());
    if (!m_previewMode) {
        // Outside preview, volumes are ignored and checkpoints are drawn when m_showCheckpoints is
        // set.
        if (camera) camera->SetLayerMask(kEditorLayers | (m_showCheckpoints ? kCheckpointLayer : 0));
        ApplyEditorEnvironment();
        return;
    }
    if (camera) camera->SetLayerMask(kPreviewLayers);
    const KMAT::Vector3 position = GetPosition();
    if (KENG::Engine* engine = GetEngine()) {
        // The engine's entities in name order: the first volume holding the camera wins.
        for (const auto& [name, entity] : engine->m_entityMap) {
            if (!entity) continue;
            KUTL::KelvoPointer<KENG::EnvironmentVolume> volume = entity->GetComponent<KENG::EnvironmentVolume>();
            if (volume && volume->Contains(position)) {
                ApplyVolume(*volume);
                return;
            }
        }
    }
    // Reached in preview when no volume holds the camera, which also replaces the settings of a
    // volume just left.
    ApplyEditorEnvironment();
}

EditorCamera::Pad EditorCamera::ReadPad() const {
    Pad pad;
    KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>();
    if (!input || !input->m_xinputStateArray) return pad;
    const XINPUT_GAMEPAD& gamepad = input->m_xinputStateArray[0].Gamepad;
    // One active axis is enough to read both axes of its stick, so a diagonal keeps its small
    // component.
    if (input->IsAxisActive(0, 0) || input->IsAxisActive(0, 1)) {
        // Scales to -1 up to just under 1: -32768 gives -1, and 16384 gives 0.5.
        pad.leftX = gamepad.sThumbLX / 32768.0f;
        pad.leftY = gamepad.sThumbLY / 32768.0f;
    }
    if (input->IsAxisActive(0, 2) || input->IsAxisActive(0, 3)) {
        pad.rightX = gamepad.sThumbRX / 32768.0f;
        pad.rightY = gamepad.sThumbRY / 32768.0f;
    }
    pad.leftShoulder = (gamepad.wButtons & XINPUT_GAMEPAD_LEFT_SHOULDER) ? 1.0f : 0.0f;
    pad.rightShoulder = (gamepad.wButtons & XINPUT_GAMEPAD_RIGHT_SHOULDER) ? 1.0f : 0.0f;
    const float axes[4] = {pad.leftX, pad.leftY, pad.rightX, pad.rightY};
    for (float axis : axes) pad.active = pad.active || std::fabs(axis) > 1e-6f;
    pad.active = pad.active || pad.leftShoulder > 0.0f || pad.rightShoulder > 0.0f;
    return pad;
}

void EditorCamera::FlyStep(float dt, const Pad& pad) {
    KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>();
    if (!input) return;
    const float step = m_moveSpeed * dt;
    // The pad moves and turns the view in preview mode alone; the keys and the mouse work in both
    // modes.
    if (m_previewMode) {
        m_movement += (m_forward * SignedSquare(pad.leftY) + m_right * SignedSquare(pad.leftX)) * step;
        m_movement -= m_up * (step * pad.leftShoulder);
        m_movement += m_up * (step * pad.rightShoulder);
    }
    if (input->IsDown(kKeyW)) m_movement += m_forward * step;
    if (input->IsDown(kKeyS)) m_movement -= m_forward * step;
    if (input->IsDown(kKeyD)) m_movement += m_right * step;
    if (input->IsDown(kKeyA)) m_movement -= m_right * step;
    if (input->IsDown(kKeyE)) m_movement += m_up * step;
    if (input->IsDown(kKeyQ)) m_movement -= m_up * step;
    const Pointer pointer = ReadPointer(*input);
    float dx = 0.0f, dy = 0.0f;
    // The stick's turn sits inside this test too, so a tick with a long pointer jump leaves yaw
    // and pitch alone.
    if (ShortDrag(pointer.position, m_dragAnchor, &dx, &dy)) {
        if (m_previewMode) {
            // A stick gives a turning rate and is scaled by dt; the mouse delta below is already a
            // distance and is not.
            m_pitch += SignedSquare(pad.rightY) * dt;
            m_yaw -= SignedSquare(pad.rightX) * dt;
        }
        // Pixel y grows downwards, so dragging down lowers the pitch, and dragging right turns the
        // view right.
        m_pitch -= dy * m_lookSpeed;
        m_yaw -= dx * m_lookSpeed;
        m_pitch = ClampPitch(m_pitch);
    }
    // Moved on even after a rejected jump, so the next tick measures from the new place.
    m_dragAnchor = pointer.position;
}

void EditorCamera::OrbitStep() {
    KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>();
    if (!input) return;
    const Pointer pointer = ReadPointer(*input);
    float dx = 0.0f, dy = 0.0f;
    if (ShortDrag(pointer.position, m_dragAnchor, &dx, &dy)) {
        // Left turns and right zooms; with both held, left wins.
        if (input->IsDown(kLeftButton)) {
            m_pitch = ClampPitch(m_pitch - dy * m_lookSpeed);
            m_yaw -= dx * m_lookSpeed;
        } else if (input->IsDown(kRightButton)) {
            m_distance -= (dx + dy) * m_zoomSpeed;
            // Keeps the camera from reaching or passing its target.
            if (m_distance < 0.01f) m_distance = 0.01f;
        }
    }
    m_dragAnchor = pointer.position;
}

void EditorCamera::Update(float dt) {
    // Runs before the camera moves, so in preview the volume is chosen by the position the last
    // tick ended with.
    ApplyEnvironment();
    m_movement = KMAT::Vector3();
    KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>();
    if (!input || !m_graphicsCamera) return;
    const Pointer pointer = ReadPointer(*input);
    if (pointer.valid) {
        for (int button : {kRightButton, kLeftButton, kMiddleButton}) {
            // Down now but not in the last bit set means the press is new. The drag then starts at
            // the press point instead of at an old anchor.
            if (input->IsDown(button) && !input->m_lastBitSetArray[button / 64].test(button % 64)) {
                m_dragAnchor = pointer.position;
                break;
            }
        }
    }
    if (m_focusing) {
        const int64_t frequency = KUTL::Performance::GetCounterFrequency();
        // The glide lasts one second; without a usable counter frequency it jumps straight to the
        // end.
        float t = frequency > 0 ? static_cast<float>(KUTL::Performance::ReadCounter() - m_focusStartTime) /
                                      static_cast<float>(frequency)
                                : 1.0f;
        if (t >= 1.0f) {
            m_focusing = 0;
            t = 1.0f;
        }
        const float u = 2.0f * t;
        const KMAT::Vector3 half = (m_focusEnd - m_focusStart) / 2.0f;
        // Cubic ease in and out over u from 0 to 2, applied to half the way. At t = 0.25, u is 0.5
        // and ease 0.125, which is 6.25% of the way; at t = 1, ease is 2 and the end is met
        // exactly.
        const float ease = u < 1.0f ? u * u * u : (u - 2.0f) * (u - 2.0f) * (u - 2.0f) + 2.0f;
        // Worked out from the fixed start, so movement added later in a tick does not build up
        // during the glide.
        const KMAT::Vector3 position = m_focusStart + half * ease;
        SetPlacement(position, position + m_forward);
    }
    if (input->IsDown(kMiddleButton)) {
        const float dx = pointer.position.x - m_dragAnchor.x;
        const float dy = pointer.position.y - m_dragAnchor.y;
        KMAT::Vector3 position = GetPosition();
        // The camera moves against the pointer, so the scene seems to follow it; the step grows
        // with the distance to the target.
        position += m_right * (-dx * m_distance * m_panSpeed * dt);
        position += m_up * (dy * m_distance * m_panSpeed * dt);
        m_target = position + m_forward * m_distance;
        SetPlacement(position, position + m_forward);
        // Orbiting or flying later in this tick then sees no drag left, so one movement is not
        // used twice.
        m_dragAnchor = pointer.position;
    }
    const Pad pad = ReadPad();
    // Alt takes precedence over flying, even with the right button held.
    if (input->IsDown(kAlt)) {
        OrbitStep();
        RecomputeAxes();
        // The target stays fixed and the camera is placed back from it along the new forward axis.
        SetPlacement(m_target - m_forward * m_distance, m_target);
    } else if (input->IsDown(kRightButton) || pad.active) {
        // The movement uses the axes of the previous placement; the new ones are derived
        // afterwards and set the view direction.
        FlyStep(dt, pad);
        RecomputeAxes();
        ApplyMovement();
        m_target = GetPosition() + m_forward * m_distance;
    } else {
        RecomputeAxes();
        ApplyMovement();
    }
}

void EditorCamera::FocusOnEntity(const KUTL::KelvoPointer<KENG::Entity>& entity) {
    if (!entity) return;
    KUTL::KelvoPointer<KENG::Model> model = entity->GetModel();
    // An entity without a model has no bounds to frame, so the view stays as it is.
    if (!model) return;
    float radius = 0.0f;
    const KMAT::Vector3 centre = model->GetBoundingSphere(&radius);
    FocusOn(centre, radius);
}

void EditorCamera::FocusOn(const KMAT::Vector3& centre, float radius) {
    // A radius of 2 gives a distance of 6.6.
    m_distance = radius * 3.3f;
    m_focusStart = GetPosition();
    // Backs off along the current forward axis, so the glide changes the position and not the view
    // direction.
    m_focusEnd = centre - m_forward * m_distance;
    m_focusing = 1;
    m_focusStartTime = KUTL::Performance::ReadCounter();
    // Set at once, so orbiting during the glide already turns around the new centre.
    m_target = centre;
}

KMAT::Vector3 EditorCamera::SetPosition(const KMAT::Vector3& position) {
    // The view direction is kept, and m_target is not changed.
    SetPlacement(position, position + m_forward);
    return position;
}

void EditorCamera::Dolly(int notches) {
    // Negative notches move back. The target shifts by the same step, so m_distance stays the
    // same.
    const KMAT::Vector3 position = GetPosition() + m_forward * (static_cast<float>(notches) * m_dollyStep);
    SetPlacement(position, position + m_forward);
    m_target = position + m_forward * m_distance;
}

}  // namespace KEDT
