// The destructible and decal components on the engine fixture with a device
// and the audio layer without a sound device: deaths, their effect entities
// and sounds, and decals read back from the device's decal pool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delegate.h"
#include "kaud/kemitter.h"
#include "kaud/kevent.h"
#include "quaternion.h"
#include "scene/decal.h"
#include "scene/decalmanager.h"
#include "scene/iparticlesystem.h"

#include "components/decal.h"
#include "components/destructible.h"
#include "components/emitter.h"
#include "components/particlesystem.h"
#include "enginetest/audiofixture.h"
#include "enginetest/resourcetreefixture.h"

namespace {

using KMAT::Vector3;
using KUTL::KelvoPointer;

// Compares element by element with a tolerance of 1e-5, because the matrices come out of float
// products; a failure prints the index of the element that differs.
void ExpectMatrix(const KMAT::Matrix4& m, const KMAT::Matrix4& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.data[i], expected.data[i], 1e-5f) << i;
}

// Listener for the kill signal. `who` is a plain address, not a tracked pointer: the component is
// destroyed at the end of the frame it dies in, so after a step the address may be compared but
// not followed.
struct Deaths {
    int count = 0;
    KENG::Destructible* who = nullptr;
    bool controllerEmpty = false;
    void Died(KelvoPointer<KENG::Destructible> destructible, KelvoPointer<KENG::Controller> controller) {
        ++count;
        who = destructible.Get();
        controllerEmpty = controller.Get() == nullptr;
    }
};

class DestructibleDecalTest : public enginetest::ResourceTreeFixture {
protected:
    // gtest constructs the fixture before it calls SetUp, so the sound files are in place by the
    // time the base class sets itself up.
    DestructibleDecalTest() { enginetest::WriteShipSounds(m_sound); }
    void SetUp() override {
        ResourceTreeFixture::SetUp();
        WriteDeathEffects();
    }

    // The defaults, no archetype and an alive time of 0, give a component that leaves no effect
    // and has no age limit: the rock below outlives fifty steps of 1 s.
    KelvoPointer<KENG::Destructible> AddDestructible(const KelvoPointer<KENG::Entity>& entity,
                                                     const std::string& archetype = "", float aliveTime = 0.0f) {
        return Add<KENG::Destructible>(entity, "Destructible", [&](KENG::Destructible& d) {
            d.m_effectArchetype = archetype;
            d.m_aliveTime = aliveTime;
        });
    }
    // Entities whose name starts with "UniqueName_", live or queued.
    std::vector<KelvoPointer<KENG::Entity>> EffectEntities() {
        // Both places are searched because an entity made during an update waits in m_newEntities
        // and only enters the map in the next one. It is in one or the other, so it is counted
        // once.
        std::vector<KelvoPointer<KENG::Entity>> found;
        for (const auto& [name, entity] : Engine().m_entityMap)
            if (name.rfind("UniqueName_", 0) == 0) found.push_back(entity);
        for (const auto& entity : Engine().m_newEntities)
            if (entity.Get() && entity->m_name.rfind("UniqueName_", 0) == 0) found.push_back(entity);
        return found;
    }
    // Gives an empty list both when there is no Emitter component and when that component holds no
    // audio emitter, so a match with a filled list also proves that both exist.
    static std::vector<std::string> Sounds(const KENG::Entity& entity) {
        std::vector<std::string> names;
        KelvoPointer<KENG::Emitter> emitter = entity.GetComponent<KENG::Emitter>();
        if (!emitter.Get() || !emitter->m_emitter) return names;
        // The component holds its emitter through a wider type; the unchecked cast is needed to
        // reach the event list, and it relies on the audio layer making KEmitter objects.
        for (const auto& event : static_cast<KAUD::KEmitter&>(*emitter->m_emitter).m_events)
            names.push_back(event->m_eventName);
        return names;
    }
    // Runs one step with standard output captured and returns the text. The capture has to be
    // alive during the step and read before it goes out of scope.
    std::string QuietStep(float dt) {
        testsupport::CaptureStdout out;
        Step(dt);
        return out.Text();
    }
    KelvoGFX::DecalManager& Decals() { return *m_engine->GetDevice()->GetSceneManager()->GetDecalManager(); }

    enginetest::AudioFixture m_sound;
};

TEST_F(DestructibleDecalTest, ALifetimeRunsOutWithTimeKillInTheUpdateThatEndsIt) {
    auto ship = MakeEntity("ship");
    auto destructible = AddDestructible(ship, "", 0.5f);
    Deaths deaths;
    destructible->m_killSignal.Connect(KUTL::MakeDelegate(&deaths, &Deaths::Died));
    // The steps add up to 0.2, 0.4 and 0.6 s against a lifetime of 0.5 s, so the first two must
    // print nothing and the third must both signal the death and remove the ship.
    EXPECT_EQ(QuietStep(0.2f).find("Time kill"), std::string::npos);
    EXPECT_EQ(QuietStep(0.2f).find("Time kill"), std::string::npos);
    EXPECT_EQ(deaths.count, 0);
    EXPECT_NE(QuietStep(0.2f).find("Time kill\n"), std::string::npos);
    EXPECT_EQ(deaths.count, 1);
    EXPECT_EQ(Engine().FindEntity("ship").Get(), nullptr);
}

TEST_F(DestructibleDecalTest, ZeroHealthDiesAtTheNextUpdateAndFullHealthNever) {
    auto ship = MakeEntity("ship");
    auto destructible = AddDestructible(ship);
    auto rock = MakeEntity("rock");
    // The rock is the control: it has the same settings and keeps its health, so its survival
    // shows that the death belongs to the ship alone.
    AddDestructible(rock);
    Deaths deaths;
    destructible->m_killSignal.Connect(KUTL::MakeDelegate(&deaths, &Deaths::Died));
    for (int i = 0; i < 50; ++i) QuietStep(1.0f);
    EXPECT_EQ(deaths.count, 0);

    destructible->m_health = 0.0f;
    // The address is taken before the step, because `destructible` itself turns empty once the
    // component is destroyed and could no longer be compared.
    const KENG::Destructible* dying = destructible.Get();
    EXPECT_EQ(deaths.count, 0);  // not at once
    // A death by health takes the same signal as one by age but does not print "Time kill".
    EXPECT_EQ(QuietStep(0.1f).find("Time kill"), std::string::npos);
    EXPECT_EQ(deaths.count, 1);
    EXPECT_EQ(deaths.who, dying);
    // Health was set directly, with no controller involved, and the listener then gets an empty
    // pointer instead of a missing call.
    EXPECT_TRUE(deaths.controllerEmpty);
    EXPECT_EQ(Engine().FindEntity("ship").Get(), nullptr);
    EXPECT_NE(Engine().FindEntity("rock").Get(), nullptr);
    EXPECT_TRUE(EffectEntities().empty());  // no archetype, no effect
}

TEST_F(DestructibleDecalTest, AnExplosionLeavesAnEffectEntityThatRemovesItselfSilently) {
    auto ship = MakeEntity("ship", Vector3(5, 6, 7));
    AddDestructible(ship, "explosion")->m_health = 0.0f;
    // The ship dies in this step and its effect entity is only queued, so these 0.5 s do not count
    // towards the effect's own lifetime.
    QuietStep(0.5f);
    std::vector<KelvoPointer<KENG::Entity>> effects = EffectEntities();
    ASSERT_EQ(effects.size(), 1u);
    KelvoPointer<KENG::Entity> effect = effects[0];
    EXPECT_EQ(effect->GetTransform()->GetTranslation(), Vector3(5, 6, 7));
    KelvoPointer<KENG::ParticleSystem> particles = effect->GetComponent<KENG::ParticleSystem>();
    ASSERT_NE(particles.Get(), nullptr);
    EXPECT_EQ(particles->m_fileName, "ParticleEffects\\Explosion_Vavazezi.pfx");
    ASSERT_NE(particles->m_system, nullptr);
    EXPECT_EQ(particles->m_system->GetEmitterCount(), 1);
    KelvoPointer<KENG::Destructible> lifetime = effect->GetComponent<KENG::Destructible>();
    ASSERT_NE(lifetime.Get(), nullptr);
    EXPECT_EQ(lifetime->m_aliveTime, 4.0f);
    // The effect is removed by a Destructible of its own. Its archetype has to be empty, or its
    // death would leave another effect, and that one another.
    EXPECT_TRUE(lifetime->m_effectArchetype.empty());
    EXPECT_EQ(Sounds(*effect), (std::vector<std::string>{"sfx_ship/sfx_ship_explosion"}));
    KelvoPointer<KENG::Emitter> emitter = effect->GetComponent<KENG::Emitter>();
    ASSERT_NE(emitter.Get(), nullptr);
    // The sound has to be placed where the ship was, not at the origin.
    EXPECT_EQ(emitter->m_emitter->GetPosition(), Vector3(5, 6, 7));

    // 4.0 s from its first update on: eight steps of 0.5 s.
    for (int i = 0; i < 7; ++i) QuietStep(0.5f);
    // After seven steps the effect is 3.5 s old and still there; the eighth brings it to exactly
    // 4.0 s, which is enough: the lifetime ends when it is reached, not when it is passed.
    EXPECT_EQ(EffectEntities().size(), 1u);
    EXPECT_NE(QuietStep(0.5f).find("Time kill\n"), std::string::npos);
    EXPECT_TRUE(EffectEntities().empty());
    // One more step, to show that the end of the effect did not set off anything later.
    QuietStep(0.5f);
    EXPECT_TRUE(EffectEntities().empty());
}

TEST_F(DestructibleDecalTest, AnEmpPlaysItsTwoEventsInOrder) {
    // Health below zero kills just as zero does. The step is short, so the new effect is looked at
    // while it is still queued.
    AddDestructible(MakeEntity("missile"), "emp")->m_health = -5.0f;
    QuietStep(0.1f);
    std::vector<KelvoPointer<KENG::Entity>> effects = EffectEntities();
    ASSERT_EQ(effects.size(), 1u);
    // The lists are compared in order, so the close sound has to be the first event of the emitter
    // and the far one the second.
    EXPECT_EQ(Sounds(*effects[0]), (std::vector<std::string>{"sfx_ship/sfx_ship_missile_explosion_close",
                                                             "sfx_ship/sfx_ship_missile_explosion_far"}));
    EXPECT_EQ(effects[0]->GetComponent<KENG::Destructible>()->m_aliveTime, 3.0f);
    KelvoPointer<KENG::ParticleSystem> particles = effects[0]->GetComponent<KENG::ParticleSystem>();
    ASSERT_NE(particles->m_system, nullptr);
    EXPECT_EQ(particles->m_system->GetEmitterCount(), 2);
}

TEST_F(DestructibleDecalTest, AnotherArchetypeDiesWithoutAnEffect) {
    // Only the spelling "explosion" is known to have an effect. A name that is not known must not
    // stop the death: the signal still comes and the ship still goes.
    auto destructible = AddDestructible(MakeEntity("ship"), "Explosion");  // case matters
    Deaths deaths;
    destructible->m_killSignal.Connect(KUTL::MakeDelegate(&deaths, &Deaths::Died));
    destructible->m_health = 0.0f;
    QuietStep(0.1f);
    EXPECT_EQ(deaths.count, 1);
    EXPECT_TRUE(EffectEntities().empty());
    EXPECT_EQ(Engine().FindEntity("ship").Get(), nullptr);
}

TEST_F(DestructibleDecalTest, ADeathHappensOnceBeforeTheEntityIsRemoved) {
    auto ship = MakeEntity("ship");
    auto destructible = AddDestructible(ship, "explosion");
    Deaths deaths;
    destructible->m_killSignal.Connect(KUTL::MakeDelegate(&deaths, &Deaths::Died));
    // Takes the ship from the queue into the map and starts it, so that the updates called by hand
    // below meet a running component.
    QuietStep(0.1f);
    destructible->m_health = 0.0f;
    // Called directly, outside a frame, so the removal that waits for the end of a frame has not
    // happened yet. The second call meets a component that is dead but still attached and must
    // neither signal nor make a second effect.
    destructible->Update(0.1f);
    destructible->Update(0.1f);
    EXPECT_EQ(deaths.count, 1);
    EXPECT_EQ(EffectEntities().size(), 1u);
    // A full frame updates the dead component once more before the removal, and the counts must
    // still stay at one.
    QuietStep(0.1f);
    EXPECT_EQ(deaths.count, 1);
    EXPECT_EQ(EffectEntities().size(), 1u);
    EXPECT_EQ(Engine().FindEntity("ship").Get(), nullptr);
}

TEST_F(DestructibleDecalTest, TheDecalFollowsItsEntityAndMembersEveryFrame) {
    auto entity = MakeEntity("mark", Vector3(1, 2, 3), Vector3(2, 2, 2));
    entity->GetTransform()->SetRotation(KMAT::Quaternion(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    // The callback runs before the decal is made: the names set here are already in the record
    // when Add returns.
    auto decal = Add<KENG::Decal>(entity, "Decal", [](KENG::Decal& d) {
        d.m_diffuseName = "Textures\\scorch.png";
        d.m_emissiveName = "Textures\\glow.png";
        d.m_diffuseOpacity = 0.5f;
        d.m_emissiveOpacity = 0.25f;
    });
    ASSERT_NE(decal->m_decal, nullptr);
    ASSERT_EQ(Decals().GetDecalsInUse().size(), 1u);
    // The component keeps one pooled record for its whole life and rewrites it, so this reference
    // shows each later change. It must not be read after the entity is removed.
    KelvoGFX::iDecal& record = *decal->m_decal;
    EXPECT_EQ(static_cast<KelvoGFX::iDecal*>(Decals().GetDecalsInUse()[0]), &record);
    // Made with the identity and full opacities.
    ExpectMatrix(record.m_info.transform, KMAT::Matrix4::Identity());
    EXPECT_EQ(record.m_info.diffuseName, "Textures\\scorch.png");
    EXPECT_EQ(record.m_info.emissiveName, "Textures\\glow.png");
    EXPECT_EQ(record.m_info.diffuseOpacity, 1.0f);
    EXPECT_EQ(record.m_info.emissiveOpacity, 1.0f);

    // The first frame replaces the identity and the full opacities with the entity's matrix and
    // the members.
    Step();
    const KMAT::Matrix4 matrix = entity->GetTransform()->GetMatrix();
    ExpectMatrix(record.m_info.transform, matrix);
    EXPECT_EQ(record.m_info.diffuseOpacity, 0.5f);
    EXPECT_EQ(record.m_info.emissiveOpacity, 0.25f);

    // Name, opacity and position are all changed after creation; none of them takes effect before
    // the next step copies them over.
    decal->m_diffuseName = "Textures\\crack.png";
    decal->m_emissiveOpacity = 0.0f;
    entity->GetTransform()->SetTranslation(Vector3(0, 0, 9));
    Step();
    EXPECT_EQ(record.m_info.diffuseName, "Textures\\crack.png");
    EXPECT_EQ(record.m_info.emissiveOpacity, 0.0f);
    ExpectMatrix(record.m_info.transform, entity->GetTransform()->GetMatrix());

    // Drops what the steps have drawn, so that the single PostUpdate called by hand accounts for
    // exactly one box.
    ClearDebug();
    decal->PostUpdate(0.0f);
    const auto& entities = DebugEntities();
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].m_kind, KelvoGFX::DebugSceneEntity::BOX);
    EXPECT_EQ(entities[0].m_color, KelvoGFX::Color(1, 1, 1, 1));
    EXPECT_EQ(entities[0].GetLayerMask(), 1);
    ExpectMatrix(entities[0].m_transform,
                 entity->GetTransform()->GetMatrix() * KMAT::Matrix4::Translation(0.0f, 0.0f, -0.5f));

    // RemoveEntity only puts the name on a list. The step carries the removal out, and the
    // component then returns its record to the pool.
    Engine().RemoveEntity("mark");
    Step();
    EXPECT_TRUE(Decals().GetDecalsInUse().empty());
}

TEST_F(DestructibleDecalTest, AFullPoolLeavesTheDecalWithoutOneButWithItsBox) {
    // Takes records until CreateDecal returns null, which it does once all 512 are in use.
    std::vector<KelvoGFX::Decal*> taken;
    while (KelvoGFX::Decal* decal = Decals().CreateDecal(KelvoGFX::DecalInfo())) taken.push_back(decal);
    ASSERT_EQ(taken.size(), 512u);

    auto decal = Add<KENG::Decal>(MakeEntity("mark", Vector3(0, 0, 4)), "Decal");
    // The component has to accept the null and go on: its updates skip the record but still draw
    // the box.
    EXPECT_EQ(decal->m_decal, nullptr);
    Step();
    ClearDebug();
    decal->PostUpdate(0.0f);
    ASSERT_EQ(DebugEntities().size(), 1u);
    // The box lies 0.5 below the entity on z: 4 - 0.5 = 3.5.
    ExpectMatrix(DebugEntities()[0].m_transform, KMAT::Matrix4::Translation(0.0f, 0.0f, 3.5f));

    Engine().RemoveEntity("mark");
    Step();
    EXPECT_EQ(Decals().GetDecalsInUse().size(), 512u);  // nothing given back
    // These records were made by the test and belong to no component, so they are returned by
    // hand.
    for (KelvoGFX::Decal* d : taken) Decals().DestroyDecal(d);
}

}  // namespace
