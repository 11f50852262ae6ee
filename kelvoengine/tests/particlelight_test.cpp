// The particle system and point light components on the engine fixture with
// a device: effects and lights read back from the device's scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quaternion.h"
#include "graphicstest/resourcetree.h"
#include "scene/inode.h"
#include "scene/lights.h"
#include "scene/particlesystem.h"

#include "components/model.h"
#include "components/particlesystem.h"
#include "components/pointlight.h"
#include "enginetest/resourcetreefixture.h"
#include "systems/editor.h"

namespace {

using KMAT::Vector3;
using KUTL::KelvoPointer;

// Compares element by element within 1e-5, since products of rotations and scales need not be
// bit-exact; the index is printed on failure.
void ExpectMatrix(const KMAT::Matrix4& m, const KMAT::Matrix4& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.data[i], expected.data[i], 1e-5f) << i;
}

// Adds two effect files and short ways into the device's scene, so that a test can compare what a
// component holds with what the scene really contains.
class ParticleLightTest : public enginetest::ResourceTreeFixture {
protected:
    void SetUp() override {
        ResourceTreeFixture::SetUp();
        // Spark has one emitter and Smoke two, so the emitter count tells which effect is loaded.
        WriteResource("ParticleEffects/Spark.pfx", enginetest::ParticleEffectText({"sparks"}));
        WriteResource("ParticleEffects/Smoke.pfx", enginetest::ParticleEffectText({"puff", "haze"}));
    }
    const std::list<KelvoGFX::ParticleSystem*>& Systems() {
        return m_engine->GetDevice()->GetSceneManager()->GetParticleSystems();
    }
    const std::vector<KelvoGFX::PointLight*>& Lights() {
        return m_engine->GetDevice()->GetSceneManager()->GetPointLights();
    }
    // The name is set in the callback handed to Add, so that it is in place when the component
    // loads its effect.
    KelvoPointer<KENG::ParticleSystem> AddEffect(const KelvoPointer<KENG::Entity>& entity, const std::string& file) {
        return Add<KENG::ParticleSystem>(entity, "ParticleSystem",
                                         [&](KENG::ParticleSystem& p) { p.m_fileName = file; });
    }
    // Goes from the interface pointer to the scene's own class, which has the transform and
    // running state. It dereferences m_system, so that must not be null.
    static KelvoGFX::ParticleSystem& Scene(const KENG::ParticleSystem& component) {
        return *static_cast<KelvoGFX::ParticleSystem*>(component.m_system);
    }
};

TEST_F(ParticleLightTest, AnEmptyNameLoadsNothingUntilANameIsSet) {
    auto effect = AddEffect(MakeEntity("fx"), "");
    EXPECT_EQ(effect->m_system, nullptr);
    Step();
    EXPECT_TRUE(Systems().empty());

    // The file was written with a forward slash and is named here with a backslash; both reach the
    // same file, and m_loadedFileName keeps the spelling it was given.
    effect->m_fileName = "ParticleEffects\\Smoke.pfx";
    Step();
    ASSERT_NE(effect->m_system, nullptr);
    EXPECT_EQ(effect->m_system->GetEmitterCount(), 2);
    EXPECT_TRUE(Scene(*effect).IsRunning());
    EXPECT_EQ(effect->m_loadedFileName, "ParticleEffects\\Smoke.pfx");

    // A changed name replaces the effect: the old one is destroyed.
    effect->m_fileName = "ParticleEffects\\Spark.pfx";
    // One system left in the list, with one emitter instead of two, shows that Spark took the
    // place of Smoke and was not added beside it.
    Step();
    ASSERT_EQ(Systems().size(), 1u);
    EXPECT_EQ(Systems().front(), effect->m_system);
    EXPECT_EQ(effect->m_system->GetEmitterCount(), 1);
}

TEST_F(ParticleLightTest, ALoadByAnotherComponentIsLoadedAgainByTheNextUpdate) {
    auto effect = AddEffect(MakeEntity("fx"), "ParticleEffects\\Spark.pfx");
    Step();
    // LoadEffect changes m_fileName but leaves m_loadedFileName at Spark. The two names now
    // differ, which makes the next update load Smoke a second time.
    effect->LoadEffect("ParticleEffects\\Smoke.pfx");
    // Good only until the next Step, which destroys this effect, so it is checked for null here
    // and not used afterwards.
    const KelvoGFX::iParticleSystem* first = effect->m_system;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(effect->m_fileName, "ParticleEffects\\Smoke.pfx");
    EXPECT_EQ(effect->m_loadedFileName, "ParticleEffects\\Spark.pfx");
    Step();
    ASSERT_EQ(Systems().size(), 1u);  // the first is destroyed, nothing leaks
    EXPECT_EQ(Systems().front(), effect->m_system);
    EXPECT_TRUE(Scene(*effect).IsRunning());
    EXPECT_EQ(effect->m_loadedFileName, "ParticleEffects\\Smoke.pfx");
}

TEST_F(ParticleLightTest, TheEffectFollowsTranslationAndRotationButNotScale) {
    auto entity = MakeEntity("fx", Vector3(1, 2, 3), Vector3(2, 2, 2));
    // Both non-zero parts are the square root of one half, so the squares add up to 1 and the
    // quaternion has unit length.
    const KMAT::Quaternion turn(0.0f, 0.0f, 0.70710678f, 0.70710678f);
    entity->GetTransform()->SetRotation(turn);
    auto effect = AddEffect(entity, "ParticleEffects\\Spark.pfx");
    Step();
    ASSERT_NE(effect->m_system, nullptr);
    // The entity is scaled by 2, but the expected product has no scale factor, so a scale passed
    // on to the effect would fail here.
    ExpectMatrix(Scene(*effect).m_transform, KMAT::Matrix4::Translation(1, 2, 3) * turn.ToMatrix());
}

TEST_F(ParticleLightTest, ShutdownDestroysTheEffect) {
    auto entity = MakeEntity("fx");
    AddEffect(entity, "ParticleEffects\\Spark.pfx");
    Step();
    ASSERT_EQ(Systems().size(), 1u);
    // Removing the entity has to take the effect out of the scene as well; the list is read after
    // a Step.
    Engine().RemoveEntity("fx");
    Step();
    EXPECT_TRUE(Systems().empty());
}

TEST_F(ParticleLightTest, TheCommittedDeathEffectsAreBurstsOfGlowingParticles) {
    for (const char* file : {"ParticleEffects/Explosion_Vavazezi.pfx", "ParticleEffects/Vavazezi_EMP.pfx"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(graphicstest::CopySourceResource(Root() / "Resources", file));
        auto effect = AddEffect(MakeEntity(file), file);
        // No Step comes before this check: a component added with a name already has its effect.
        ASSERT_NE(effect->m_system, nullptr);
        ASSERT_GE(effect->m_system->GetEmitterCount(), 1);
        for (int i = 0; i < effect->m_system->GetEmitterCount(); ++i) {
            const KelvoGFX::iParticleEmitter& emitter = *effect->m_system->GetEmitter(i);
            EXPECT_TRUE(emitter.m_settings.m_burstMode);
            EXPECT_TRUE(emitter.m_description.m_additiveBlending);
        }
    }
}

TEST_F(ParticleLightTest, TheLightIsMadeFromTheMembersAndFollowsThemEveryLatePass) {
    auto entity = MakeEntity("lamp", Vector3(10, 20, 30));
    auto light = Add<KENG::PointLight>(entity, "PointLight", [](KENG::PointLight& l) {
        l.offset = Vector3(0, 0, 5);
        l.diffuseColor = Vector3(10, 20, 30);
        l.diffusePower = 3.0f;
        l.radius = 50.0f;
    });
    ASSERT_EQ(Lights().size(), 1u);
    // Refers to the light itself, not to the vector's slot, so later values can be read through it
    // until the entity is removed at the end.
    KelvoGFX::PointLight& record = *Lights()[0];
    EXPECT_EQ(light->m_light, &record);
    // The offset is added to the entity's position: z is 30 + 5 = 35.
    EXPECT_EQ(record.m_position, KMAT::Vector4(10, 20, 35, 1));
    EXPECT_EQ(record.m_color.r, 10.0f);
    EXPECT_EQ(record.m_color.b, 30.0f);
    EXPECT_EQ(record.m_color.power, 3.0f);
    EXPECT_EQ(record.m_radius, 50.0f);
    EXPECT_EQ(record.m_secondPower, 0.0f);

    // Changes the members and the transform together; the record must show none of the old values
    // after one Step.
    light->diffuseSpecial = 0.75f;
    light->diffuseColor = Vector3(1, 2, 3);
    light->radius = 7.0f;
    entity->GetTransform()->SetTranslation(Vector3(-1, -2, -3));
    Step();
    EXPECT_EQ(record.m_secondPower, 0.75f);
    EXPECT_EQ(record.m_color.g, 2.0f);
    EXPECT_EQ(record.m_radius, 7.0f);
    // The offset still applies after the move: z is -3 + 5 = 2.
    EXPECT_EQ(record.m_position, KMAT::Vector4(-1, -2, 2, 1));
    EXPECT_TRUE(record.m_enabled);

    Engine().RemoveEntity("lamp");
    Step();
    EXPECT_TRUE(Lights().empty());
}

// Frame by frame: the trigger events given to the light before each step
// ('E' enter, 'S' stay) and whether its graphics light is lit after it.
struct LightTiming {
    // Becomes the test's name, so it must be unique and made of letters and digits.
    const char* name;
    bool enabledOnStart;
    bool timed;
    // One string per frame, where an empty one is a frame without contacts. There must be as many
    // strings as there are characters in lit.
    std::vector<std::string> events;
    std::string lit;
};

class LightTimingTest : public ParticleLightTest, public ::testing::WithParamInterface<LightTiming> {};

TEST_P(LightTimingTest, LitFrameByFrame) {
    const LightTiming& timing = GetParam();
    auto light = Add<KENG::PointLight>(MakeEntity("lamp"), "PointLight", [&](KENG::PointLight& l) {
        l.enabledOnStart = timing.enabledOnStart;
        l.timedDisableOnTriggerExit = timing.timed;
    });
    std::string lit;
    for (const std::string& events : timing.events) {
        KENG::CollisionInfo contact;
        for (char event : events) {
            if (event == 'E') {
                light->OnTriggerEnter(contact);
                // Checked between the event and the Step: a new contact switches the component on
                // at once, even in the timed case where the late pass leaves the light dark.
                EXPECT_TRUE(light->enabled);
            }
            if (event == 'S') light->OnTriggerStay(contact);
        }
        Step(0.1f);
        // Reads the graphics light, not the component's own flag, because the two can differ
        // within a frame.
        lit += light->m_light->m_enabled ? '1' : '0';
    }
    EXPECT_EQ(lit, timing.lit);
}

// In the last case the contact is reported in frames one and two. Frame three has no event but is
// still lit, and frame four is dark, which gives 1110. With an enter and no stay, the timed light
// is dark after the very same frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, LightTimingTest,
    ::testing::Values(LightTiming{"OffWithoutTriggersStaysDark", false, false, {"", "", ""}, "000"},
                      LightTiming{"OneContactLightsForGood", false, false, {"", "E", "", ""}, "0111"},
                      LightTiming{"OnStartStaysLit", true, false, {"", "", ""}, "111"},
                      LightTiming{"TimedIsDarkFromTheFirstLatePass", true, true, {"", "", ""}, "000"},
                      LightTiming{"TimedNewContactNeverShowsLit", false, true, {"", "E", "E", ""}, "0000"},
                      LightTiming{"TimedStaysLitWhileContactsLast", false, true, {"ES", "S", "", ""}, "1110"}),
    [](const ::testing::TestParamInfo<LightTiming>& info) { return std::string(info.param.name); });

TEST_F(ParticleLightTest, TheGizmoTakesTheLightsColourAndTheRangeIsDrawnOnlyWhileInspected) {
    WriteModelResource("Models/gizmo.kmb", {graphicstest::MeshEntry("bulb")});
    auto entity = MakeEntity("lamp", Vector3(0, 0, 10));
    auto model = Add<KENG::Model>(entity, "Model", [](KENG::Model& m) { m.m_modelName = "Models\\gizmo.kmb"; });
    ASSERT_NE(model->m_node, nullptr);
    auto light = Add<KENG::PointLight>(entity, "PointLight", [](KENG::PointLight& l) {
        l.diffuseColor = Vector3(255, 0, 0);
        l.radius = 40.0f;
    });
    EXPECT_EQ(model->m_node->GetLayerMask(), KENG::Model::DEBUG_LAYER);
    // A value other than 1, so that the opacity read after the Step shows that the light sets it.
    model->m_node->SetOpacity(0.25f, true);
    Step();
    // The light's colour runs to 255 and the node's to 1, so 255 red arrives as 1.
    EXPECT_EQ(model->m_node->GetColor(), Vector3(1, 0, 0));
    EXPECT_EQ(model->m_node->GetOpacity(), 1.0f);
    ASSERT_GT(model->m_node->GetChildCount(), 0u);
    // The colour has to reach the child nodes too, not just the model's root.
    EXPECT_EQ(model->m_node->GetChild(0)->GetColor(), Vector3(1, 0, 0));

    // Throws away what the Step drew, so that the list holds only what the direct PostUpdate call
    // adds.
    ClearDebug();
    light->PostUpdate(0.0f);
    EXPECT_TRUE(DebugEntities().empty());

    Engine().GetSystem<KENG::Editor>()->SetInspectedEntity(entity);
    light->PostUpdate(0.0f);
    const auto& entities = DebugEntities();
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0].m_kind, KelvoGFX::DebugSceneEntity::SPHERE);
    EXPECT_EQ(entities[0].m_color, KelvoGFX::Color(1, 0, 0, 1));
    EXPECT_EQ(entities[0].GetLayerMask(), 1);
    EXPECT_EQ(entities[1].m_color, KelvoGFX::Color(1, 0, 0, 1));
    // The sphere is centred on the light at z 10 and scaled by its radius of 40.
    ExpectMatrix(entities[0].m_transform, KMAT::Matrix4::Translation(0, 0, 10) * KMAT::Matrix4::Scale(40, 40, 40));
    // The three axis lines, red, through the light from -radius to +radius.
    EXPECT_EQ(entities[1].m_kind, KelvoGFX::DebugSceneEntity::LINES);
    ASSERT_EQ(entities[1].m_endVertex - entities[1].m_firstVertex, 6);
    // The vertex array is shared, so the lines start at their own first vertex. Each pair is one
    // axis: x runs from -40 to 40, and z from 10 - 40 = -30 to 10 + 40 = 50.
    const KelvoGFX::ModelVertex* v = DebugVertices() + entities[1].m_firstVertex;
    EXPECT_EQ(v[0].position, Vector3(-40, 0, 10));
    EXPECT_EQ(v[1].position, Vector3(40, 0, 10));
    EXPECT_EQ(v[4].position, Vector3(0, 0, -30));
    EXPECT_EQ(v[5].position, Vector3(0, 0, 50));
}

}  // namespace
