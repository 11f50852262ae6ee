/*
 * Runs the show mode, created by name through the engine's factory, over the race track level and
 * checks what it puts in the scene, how keys change its ring of spot lights and which view it
 * draws in. Each test begins with the mode already initialized by the fixture. A frame is an
 * engine step followed by the mode's own update, and key presses come from scripts loaded into the
 * engine. Tests that check the end of the mode call its shutdown themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "racetest/racetest.h"
#include "scene/lights.h"
#include "testsupport/capture.h"

#include "components/editorcamera.h"
#include "components/pointlight.h"
#include "engine/entity.h"
#include "systems/graphics.h"
#include "zt510/freecamera.h"
#include "zt510/objmodel.h"
#include "zt510/showmode.h"

namespace {

class ShowModeTest : public racetest::RaceTrackTest {
protected:
    void PrepareTree(const std::filesystem::path& resources) override {
        // A tetrahedron, a small closed mesh: four vertices and four triangles, whose indices
        // count from 1 as the OBJ format has it.
        std::ofstream(resources / "bunny.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    }
    void SetUp() override {
        RaceTrackTest::SetUp();
        m_mode = Engine().m_factory.Create("ShowMode").DynamicCast<ZT510::ShowMode>();
        ASSERT_NE(m_mode.Get(), nullptr);
        // Initialization reports the mesh load on standard output, so the capture has to be in
        // place before the call and be read while it still lives.
        testsupport::CaptureStdout quiet;
        m_mode->Initialize();
        m_loadReport = quiet.Text();
    }
    // A failed assertion here ends only this helper; the calling test is marked as failed but runs
    // on.
    void Keys(const std::string& script) { ASSERT_TRUE(m_engine->LoadScript(script)); }
    // One engine frame, then the mode's own update.
    void Frame(float dt = 1.0f / 60.0f) {
        Step(dt);
        m_mode->Update(dt);
    }
    // The angle lies between -pi and pi, so a difference of two can be off by a full turn and
    // callers wrap it with std::remainder.
    float AngleOf(size_t i) {
        const KelvoGFX::SpotLight& light = *m_mode->m_spotLights[i];
        return std::atan2(light.m_position.y, light.m_position.x);
    }

    KUTL::KelvoPointer<ZT510::ShowMode> m_mode;
    std::string m_loadReport;
};

TEST_F(ShowModeTest, SetsUpTheLampTheFlyCameraAndTheMesh) {
    KENG::Entity* light = Engine().FindEntity("Light").Get();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetComponent<KENG::PointLight>()->radius, 150.0f);
    EXPECT_EQ(light->GetTransform()->GetTranslation().z, 20.0f);
    KENG::Entity* camera = Engine().FindEntity("EditorCamera").Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetComponent<KENG::EditorCamera>().Get(), nullptr);
    EXPECT_NE(camera->GetComponent<ZT510::FreeCamera>().Get(), nullptr);
    KENG::Entity* model = Engine().FindEntity("objModel").Get();
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->GetComponent<ZT510::OBJModel>()->m_node, nullptr);
    EXPECT_NE(m_loadReport.find("SUCCESS\n"), std::string::npos);
}

TEST_F(ShowModeTest, PAddsLightsEvenlySpacedAndOTakesTheNewestAway) {
    // The leading number of a script line is the frame, counted from the loading of the script.
    Keys("1 key down 0x4F\n2 key up 0x4F\n");  // 'O' with no light
    Frame();
    Frame();
    EXPECT_TRUE(m_mode->m_spotLights.empty());

    // P goes down at frames 1, 7 and 9. The first press is still held after four frames, and the
    // ten frames together must give three lights.
    Keys("1 key down 0x50\n5 key up 0x50\n7 key down 0x50\n8 key up 0x50\n9 key down 0x50\n10 key up 0x50\n");
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(m_mode->m_spotLights.size(), 1u);  // held, it adds one
    for (int i = 0; i < 6; ++i) Frame();
    ASSERT_EQ(m_mode->m_spotLights.size(), 3u);
    const float third = 6.2831855f / 3.0f;
    // Wrapping matters here: lights at 170 and -70 degrees differ by -240, which becomes the
    // expected 120.
    EXPECT_NEAR(std::remainder(AngleOf(1) - AngleOf(0), 6.2831855f), third, 1e-4f);
    EXPECT_NEAR(std::remainder(AngleOf(2) - AngleOf(1), 6.2831855f), third, 1e-4f);
    for (size_t i = 0; i < 3; ++i) {
        const KelvoGFX::SpotLight& light = *m_mode->m_spotLights[i];
        EXPECT_NEAR(std::hypot(light.m_position.x, light.m_position.y), 40.0f, 1e-4f);
        EXPECT_EQ(light.m_position.z, 20.0f);
        EXPECT_NEAR(light.m_direction.x, -light.m_position.x, 1e-4f);  // aimed at the origin
        EXPECT_EQ(light.m_direction.z, -20.0f);
    }
    // Keeping the pointer shows which light went: the first must still be the same object after
    // the removal.
    KelvoGFX::SpotLight* oldest = m_mode->m_spotLights[0];
    Keys("1 key down 0x4F\n2 key up 0x4F\n");
    Frame();
    ASSERT_EQ(m_mode->m_spotLights.size(), 2u);
    EXPECT_EQ(m_mode->m_spotLights[0], oldest);
    // Two lights stand opposite each other, and half a turn may wrap to plus or minus pi, hence
    // the absolute value.
    EXPECT_NEAR(std::fabs(std::remainder(AngleOf(1) - AngleOf(0), 6.2831855f)), 3.14159265f, 1e-4f);

    // The circle turns at two radians a second.
    const float before = AngleOf(0);
    Frame(0.25f);
    EXPECT_NEAR(std::remainder(AngleOf(0) - before, 6.2831855f), 0.5f, 1e-4f);

    // Leaving the mode destroys the lights it still holds.
    m_mode->Shutdown();
    EXPECT_TRUE(m_mode->m_spotLights.empty());
}

// Outside the editor nothing lays out the editor view the mode's camera draws
// in: the mode takes it from the game's view while it runs and gives it back.
TEST_F(ShowModeTest, OutsideTheEditorItDrawsInTheEditorViewUntilItEnds) {
    KENG::Graphics& graphics = *Engine().GetSystem<KENG::Graphics>().Get();
    EXPECT_EQ(graphics.m_viewMode, 1);
    Frame();
    Frame();  // the camera entity has joined the engine
    EXPECT_EQ(graphics.m_editorViewport.width, graphics.m_width);
    EXPECT_EQ(graphics.m_editorViewport.height, graphics.m_height);
    KENG::Entity* eye = Engine().FindEntity("EditorCamera").Get();
    ASSERT_NE(eye, nullptr);
    EXPECT_TRUE(eye->GetComponent<KENG::EditorCamera>()->m_camera->IsEnabled());
    m_mode->Shutdown();
    EXPECT_EQ(graphics.m_viewMode, 0);

    // In the editor ("-e") the editor's own layout stays, given back or not.
    for (int mode : {0, 2}) {
        // Modes 0 and 2 are tried because 1 is what the show mode sets outside the editor, so a
        // stray write would show.
        SCOPED_TRACE(mode);
        Engine().m_launchOptions.openEditor = true;
        graphics.m_viewMode = mode;
        KUTL::KelvoPointer<ZT510::ShowMode> other = Engine().m_factory.Create("ShowMode").DynamicCast<ZT510::ShowMode>();
        testsupport::CaptureStdout quiet;
        other->Initialize();
        EXPECT_EQ(graphics.m_viewMode, mode);
        other->Shutdown();
        EXPECT_EQ(graphics.m_viewMode, mode);
    }
}

}  // namespace
