/*
 * Flies the free camera with scripted keys and mouse and checks its two angles and the entity it
 * sits on. The angles follow the input in the view modes tried here, while the entity is turned
 * and moved only in mode 1. Input is loaded as a script first and takes effect as the engine is
 * stepped, so each test loads, steps and then reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "racetest/racetest.h"

#include "components/transform.h"
#include "engine/entity.h"
#include "systems/graphics.h"
#include "zt510/freecamera.h"

namespace {

constexpr float kPi = 3.14159265358979f;

class FreeCameraTest : public racetest::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        m_entity = MakeEntity("Flyer");
        m_camera = m_entity->AddComponent<ZT510::FreeCamera>().Get();
        ASSERT_NE(m_camera, nullptr);
        // Focus arrives in a step of its own, before a test sends its first key.
        Keys("1 focus on\n");
        Step();
    }
    // The frame numbers in a script count from the moment it is loaded: 1 is the next Step.
    void Keys(const std::string& script) { ASSERT_TRUE(m_engine->LoadScript(script)); }
    void ViewMode(int mode) { Engine().GetSystem<KENG::Graphics>()->m_viewMode = mode; }
    KENG::Transform& Place() { return *m_entity->GetTransform().Get(); }

    KUTL::KelvoPointer<KENG::Entity> m_entity;
    ZT510::FreeCamera* m_camera = nullptr;
};

TEST_F(FreeCameraTest, ThePolarAngleStopsJustShortOfStraightUpAndStraightDown) {
    // At 1/60 s a step turns 0.5 radians. From level, pi / 2, the pole is passed in 4 steps, and
    // from pole to pole takes 7, so 10 steps run into the stop both times.
    m_camera->m_turnSpeed = 30.0f;  // half a turn in a few frames
    Keys("1 key down 0x26\n");      // up arrow
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_FLOAT_EQ(m_camera->m_polar, 1e-6f);
    Keys("1 key up 0x26\n1 key down 0x28\n");  // down arrow
    for (int i = 0; i < 10; ++i) Step();
    // At a pole the view would be parallel to world up and leave no sideways axis to build a
    // rotation from.
    EXPECT_FLOAT_EQ(m_camera->m_polar, kPi - 1e-6f);
}

TEST_F(FreeCameraTest, TheRightButtonTurnsByTheMouseUnlessItJumps) {
    Keys("1 mouse move 100 100\n2 mouse down right\n3 mouse move 140 70\n");
    for (int i = 0; i < 4; ++i) Step();
    // The drag runs from (100, 100) to (140, 70): 40 pixels right lower the azimuth by 0.12, and
    // 30 pixels up lower the polar angle by 0.09, towards straight up.
    EXPECT_NEAR(m_camera->m_azimuth, -0.003f * 40.0f, 1e-5f);
    EXPECT_NEAR(m_camera->m_polar, 1.5707964f - 0.003f * 30.0f, 1e-5f);
    const float azimuth = m_camera->m_azimuth;
    const float polar = m_camera->m_polar;
    Keys("1 mouse move 265 70\n2 mouse move 264 70\n");  // 125 pixels, then 1
    Step();
    // The jump is dropped but its end position is kept: the next move counts from 265 to 264, one
    // pixel, and not from 140.
    EXPECT_FLOAT_EQ(m_camera->m_azimuth, azimuth);
    Step();
    EXPECT_NEAR(m_camera->m_azimuth, azimuth + 0.003f, 1e-5f);
    EXPECT_FLOAT_EQ(m_camera->m_polar, polar);
    // Without the button the mouse turns nothing.
    Keys("1 mouse up right\n2 mouse move 200 10\n");
    Step();
    Step();
    EXPECT_NEAR(m_camera->m_azimuth, azimuth + 0.003f, 1e-5f);
}

TEST_F(FreeCameraTest, OnlyTheEditorsViewLayoutTurnsAndFliesTheEntity) {
    const KMAT::Vector3 start = Place().GetTranslation();
    const KMAT::Quaternion rotation = Place().GetRotation();
    ViewMode(0);
    Keys("1 key down 0x25\n1 key down 0x57\n");  // left arrow and W
    for (int i = 0; i < 30; ++i) Step();
    // The angle builds up even though the entity stays put: 0.5 radians per second for 30 steps
    // gives 0.25.
    EXPECT_NEAR(m_camera->m_azimuth, 0.5f * 30.0f / 60.0f, 1e-4f);
    EXPECT_EQ(Place().GetTranslation().y, start.y);
    EXPECT_TRUE(Place().GetRotation() == rotation);

    // In the editor's layout the entity looks along the view direction and
    // flies along its previous frame's forward.
    ViewMode(1);
    // The first step in this mode applies the azimuth gathered so far to the entity.
    Step();
    const float a = m_camera->m_azimuth;
    const KMAT::Vector3 forward = Place().GetRotation().Rotate(KMAT::Vector3(0, 1, 0));
    EXPECT_NEAR(forward.x, std::cos(a), 1e-4f);
    EXPECT_NEAR(forward.y, std::sin(a), 1e-4f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
    const KMAT::Vector3 up = Place().GetRotation().Rotate(KMAT::Vector3(0, 0, 1));
    EXPECT_NEAR(up.z, 1.0f, 1e-4f);
    const KMAT::Vector3 before = Place().GetTranslation();
    Step();
    const KMAT::Vector3 moved = Place().GetTranslation() - before;
    // W flies at 700 units per second, 11.67 in one step. The left arrow is still held, so the
    // heading drifts slightly meanwhile.
    EXPECT_NEAR(moved.Length(), 700.0f / 60.0f, 1e-2f);
    EXPECT_GT(moved.Dot(forward), 0.99f * moved.Length());
}

}  // namespace
