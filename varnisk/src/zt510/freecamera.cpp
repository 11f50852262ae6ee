#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "framework/controller.h"
#include "zt510/freecamera.h"
#include "systems/inputsystem.h"
#include "systems/graphics.h"

#include <algorithm>
#include <cmath>

#include "moduleinterface/engineobjectconstructor.h"

namespace ZT510 {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kPolarMargin = 1e-6f;
constexpr float kMouseJump = 125.0f;  // pixels; a larger jump between frames turns nothing
constexpr int kRightButton = 0x02;

}  // namespace

KUTL::MetaType* FreeCamera::GetMeta() const { return KUTL::MetaOf<FreeCamera>(); }

void FreeCamera::Initialize() {
    m_forwardKey = 0x57;
    m_backKey = 0x53;
    m_leftKey = 0x41;
    m_rightKey = 0x44;
    m_upKey = 0x45;
    m_downKey = 0x51;
    m_lookUpKey = 0x26;
    m_lookDownKey = 0x28;
    m_lookLeftKey = 0x25;
    m_lookRightKey = 0x27;
    m_moveSpeed = 700.0f;
    m_turnSpeed = 0.5f;
    m_azimuth = 0.0f;
    m_polar = 1.5707964f;
    m_mouseSensitivity = 0.003f;
    m_mouseLook = true;
    m_firstFrame = true;
}

void FreeCamera::Update(float dt) {
    KENG::Input* input = GetSystem<KENG::Input>().Get();
    if (!input) return;
    const KMAT::Vector3 mouse(static_cast<float>(input->m_mousePosition.x),
                              static_cast<float>(input->m_mousePosition.y), 0.0f);
    if (m_firstFrame) {
        m_lastMouse = mouse;
        m_firstFrame = false;
    }
    if (input->HasFocus()) {
        const float turn = dt * m_turnSpeed;
        if (input->IsDown(m_lookUpKey)) m_polar -= turn;
        if (input->IsDown(m_lookDownKey)) m_polar += turn;
        if (input->IsDown(m_lookLeftKey)) m_azimuth += turn;
        if (input->IsDown(m_lookRightKey)) m_azimuth -= turn;

        if (m_mouseLook && input->IsDown(kRightButton)) {
            const KMAT::Vector3 d = mouse - m_lastMouse;
            if (d.Length() < kMouseJump) {
                m_polar += m_mouseSensitivity * d.y;
                m_azimuth -= m_mouseSensitivity * d.x;
            }
        }

        KENG::Transform* transform = GetTransform().Get();
        KMAT::Vector3 v(0.0f, 0.0f, 0.0f);
        if (transform) {
            const float step = dt * m_moveSpeed;
            const KMAT::Vector3 f = transform->GetRotation().Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f)) * step;
            const KMAT::Vector3 r = transform->GetRotation().Rotate(KMAT::Vector3(1.0f, 0.0f, 0.0f)) * step;
            const KMAT::Vector3 u = KMAT::Vector3(0.0f, 0.0f, 1.0f) * step;
            if (input->IsDown(m_forwardKey)) v += f;
            if (input->IsDown(m_backKey)) v -= f;
            if (input->IsDown(m_leftKey)) v -= r;
            if (input->IsDown(m_rightKey)) v += r;
            if (input->IsDown(m_upKey)) v += u;
            if (input->IsDown(m_downKey)) v -= u;
        }

        m_polar = std::clamp(m_polar, kPolarMargin, kPi - kPolarMargin);
        const KMAT::Vector3 d(std::cos(m_azimuth) * std::sin(m_polar), std::sin(m_azimuth) * std::sin(m_polar),
                              std::cos(m_polar));
        const KENG::Graphics* graphics = GetSystem<KENG::Graphics>().Get();
        if (transform && graphics && graphics->m_viewMode == 1) {
            transform->SetRotationFromDirections(d, KMAT::Vector3(0.0f, 0.0f, 1.0f));
            if (v.LengthSquared() != 0.0f) transform->SetTranslation(transform->GetTranslation() + v);
        }
    }
    m_lastMouse = mouse;
}

}  // namespace ZT510

// Registered as a component (the level reader creates only components from a
// level's component list), with no member of its own.
template <>
void KUTL::RegisterMeta<ZT510::FreeCamera>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(ZT510::FreeCamera, "FreeCamera")
