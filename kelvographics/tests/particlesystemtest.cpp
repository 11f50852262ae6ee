/*
 * Drives particle systems with chosen time steps and checks spawning, ageing, movement and the
 * scene entries each Update adds. A system owns the order of work: emitters are added or loaded,
 * Start arms their spawn timers, and Update spawns, moves and lists the live particles. The
 * expected counts follow from the timer, which starts at minus the interval, loses dt per step and
 * gains one interval per event while it is below zero. Settings with equal minimum and maximum
 * take chance out of the results, so the numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "graphicstest/devicefixture.h"
#include "random.h"
#include "resources/model.h"
#include "resources/particlesystemresource.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "scene/particleemitter.h"
#include "scene/particlesystem.h"
#include "testsupport/capture.h"

namespace {

using KelvoGFX::ParticleDescription;
using KelvoGFX::ParticleEmitter;
using KelvoGFX::ParticleSpawnSettings;
using KelvoGFX::Scene;
using Entries = std::vector<Scene::SceneEntity>;

// Settings that spawn one particle per event, every interval seconds.
ParticleSpawnSettings Every(float interval, int perSpawn = 1, uint32_t max = 0) {
    ParticleSpawnSettings settings;
    // With both ends equal a random draw has one outcome. A max of 0 asks for the default pool of
    // 200.
    settings.m_spawnIntervalMin = settings.m_spawnIntervalMax = interval;
    settings.m_particlesPerSpawnMin = settings.m_particlesPerSpawnMax = perSpawn;
    settings.m_maxParticles = max;
    return settings;
}

// Particles that stand still for a long life.
ParticleDescription Still() {
    ParticleDescription description;
    description.m_speed = {0.0f, 0.0f};
    // Gravity pulls along Z by default, so clearing this component is enough to keep a particle in
    // place.
    description.m_gravity[2] = 0.0f;
    description.m_lifeTime = {100.0f, 100.0f};
    description.m_scaleStart = description.m_scaleEnd = {1.0f, 1.0f};
    return description;
}

// The matrices act on column vectors, so the translation is in the fourth column.
KMAT::Vector3 TranslationOf(const KMAT::Matrix4& m) {
    return KMAT::Vector3(m(0, 3), m(1, 3), m(2, 3));
}

// Adds a device, a fixed random state and two shortcuts to the fixture; each test builds its own
// system.
class ParticleSystemTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        // The same seed before every test keeps the remaining random values independent of the
        // order in which tests run.
        KMAT::SetRandomState(12345u);
    }

    // An index without an emitter gives null here too, so callers that use the result directly
    // must pass one that exists.
    ParticleEmitter* Emitter(KelvoGFX::ParticleSystem& system, int index = 0) {
        return dynamic_cast<ParticleEmitter*>(system.GetEmitter(index));
    }

    // Starts from an empty list each time, so its size is what this one step added.
    Entries Update(KelvoGFX::ParticleSystem& system, float dt) {
        Entries entries;
        system.Update(dt, entries);
        return entries;
    }
};

TEST_F(ParticleSystemTest, TheFirstUpdateAfterStartSpawnsAndAZeroIntervalSpawnsEveryFrame) {
    KelvoGFX::ParticleSystem system(m_device);
    system.AddEmitter("slow", Every(0.5f), Still());
    system.AddEmitter("zero", Every(0.0f), Still());
    Update(system, 0.01f);  // not started: nothing
    EXPECT_EQ(Emitter(system, 0)->GetLiveCount(), 0);
    system.Start();
    // The timer starts at minus the interval: the first step is one event
    // late by dt, so two are due.
    EXPECT_EQ(Update(system, 0.01f).size(), 3u);
    // -0.5 less 0.01 is -0.51. One event brings it to -0.01, still below zero, and the second to
    // 0.49. The emitter with interval zero adds one particle, which makes the three entries.
    EXPECT_EQ(Emitter(system, 0)->GetLiveCount(), 2);
    // A zero interval could not lift the timer above zero however often it were added, so it means
    // one event per step. Four more steps take the slow timer from 0.49 to 0.45, and nothing is
    // due there.
    for (int frame = 2; frame <= 5; ++frame) {
        Update(system, 0.01f);
        EXPECT_EQ(Emitter(system, 1)->GetLiveCount(), frame);
    }
    EXPECT_EQ(Emitter(system, 0)->GetLiveCount(), 2);  // not due again yet
    EXPECT_EQ(system.GetEmitter(2), nullptr);
    EXPECT_EQ(system.GetEmitter(-1), nullptr);
    EXPECT_EQ(system.GetStatus(), 0);
}

// Each event asks for five particles and the pool holds three, so spawning has to stop at the
// pool's size and go on when particles come back.
TEST_F(ParticleSystemTest, APoolOfThreeKeepsThreeAliveAndReusesRetiredParticles) {
    KelvoGFX::ParticleSystem system(m_device);
    ParticleDescription shortLived = Still();
    shortLived.m_lifeTime = {0.25f, 0.25f};
    system.AddEmitter("e", Every(0.1f, 5, 3), shortLived);
    system.Start();
    // A life of 0.25 runs out in the third step of 0.1, so twenty steps go through the pool
    // several times.
    for (int frame = 0; frame < 20; ++frame) {
        Entries entries = Update(system, 0.1f);
        EXPECT_LE(Emitter(system)->GetLiveCount(), 3);
        // A particle is either live or free; a sum other than three would mean one was lost or
        // listed twice.
        EXPECT_EQ(Emitter(system)->GetLiveCount() + Emitter(system)->GetFreeCount(), 3);
        EXPECT_EQ(static_cast<int>(entries.size()), Emitter(system)->GetLiveCount());
    }
    EXPECT_EQ(Emitter(system)->GetLiveCount(), 3);
}

TEST_F(ParticleSystemTest, ABurstStopsAfterItsEventsAndItsParticlesLiveOn) {
    KelvoGFX::ParticleSystem system(m_device);
    ParticleSpawnSettings burst = Every(0.1f, 4);
    burst.m_burstMode = true;
    system.AddEmitter("burst", burst, Still());
    system.Start();
    Update(system, 0.25f);  // four events due: all spawn, then the emitter stops
    EXPECT_FALSE(Emitter(system)->IsRunning());
    // The timer goes from -0.35 over -0.25, -0.15 and -0.05 to 0.05: four events of four particles
    // each.
    EXPECT_EQ(Emitter(system)->GetLiveCount(), 16);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(Update(system, 0.5f).size(), 16u);
    }
    // Start again: one more burst.
    system.Start();
    // Start sets the timer back to -0.1, so a step of no length still has one event due, and 16 +
    // 4 = 20.
    Update(system, 0.0f);
    EXPECT_EQ(Emitter(system)->GetLiveCount(), 20);
}

TEST_F(ParticleSystemTest, StoppedEmittersLetTheirParticlesDie) {
    KelvoGFX::ParticleSystem system(m_device);
    ParticleDescription shortLived = Still();
    shortLived.m_lifeTime = {1.0f, 1.0f};
    system.AddEmitter("e", Every(0.1f), shortLived);
    system.Start();
    // -0.1 less 0.05 is -0.15, which takes two events to get above zero, so two particles exist
    // when the system stops.
    Update(system, 0.05f);
    system.Stop();
    EXPECT_FALSE(system.IsRunning());
    // Update keeps ageing particles after Stop: the life of 1 is 0.95 after the first step, 0.45
    // after this one and used up in the next. Both particles then return to the default pool of
    // 200.
    EXPECT_EQ(Update(system, 0.5f).size(), 2u);
    EXPECT_EQ(Update(system, 0.6f).size(), 0u);
    EXPECT_EQ(Emitter(system)->GetFreeCount(), 200);
}

// A locked particle stores its position in the emitter's space, and the world position is worked
// out anew from the current transform in each step.
TEST_F(ParticleSystemTest, LockedParticlesKeepTheirPlaceRelativeToAMovingEmitter) {
    KelvoGFX::ParticleSystem system(m_device);
    ParticleDescription locked = Still();
    locked.m_lockToEmitter = true;
    locked.m_speed = {3.0f, 3.0f};
    ParticleSpawnSettings settings = Every(0.2f);
    settings.m_direction = KMAT::Vector4(1.0f, 0.0f, 0.0f, 0.0f);
    // No variance, so the particles stay exactly on the X axis and the checks for y and z can be
    // tight.
    settings.m_directionVarianceMin = settings.m_directionVarianceMax = 0.0f;
    system.AddEmitter("locked", settings, locked);
    system.Start();
    for (int frame = 0; frame < 24; ++frame) {
        // The centre moves about 2.5 units per frame on its circle, while a particle moves 0.3.
        // Any of the emitter's motion left in a particle would stand out clearly.
        float angle = 0.25f * static_cast<float>(frame);
        KMAT::Vector3 centre(10.0f * std::cos(angle), 10.0f * std::sin(angle), 5.0f);
        system.m_transform = KMAT::Matrix4::Translation(centre.x, centre.y, centre.z);
        Entries entries = Update(system, 0.1f);
        const auto& live = Emitter(system)->GetLiveParticles();
        // The loop uses one index for both lists, which relies on entries coming in the order of
        // the live particles.
        ASSERT_EQ(entries.size(), live.size());
        for (size_t n = 0; n < live.size(); ++n) {
            // In the emitter's space, along its axis; in the world, beside it.
            EXPECT_NEAR(live[n]->m_position.y, 0.0f, 1e-5f);
            EXPECT_NEAR(live[n]->m_position.z, 0.0f, 1e-5f);
            KMAT::Vector3 offset = TranslationOf(entries[n].m_world) - centre;
            EXPECT_NEAR(offset.x, live[n]->m_position.x, 1e-4f);
            EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
            EXPECT_NEAR(offset.z, 0.0f, 1e-4f);
        }
    }
}

TEST_F(ParticleSystemTest, ALongMoveInOneFrameSpreadsTheSpawnsAlongIt) {
    KelvoGFX::ParticleSystem system(m_device);
    // 0.125 is exact in binary, so the timer lands on exactly 0 after the events and rounding
    // cannot add or lose one.
    system.AddEmitter("trail", Every(0.125f), Still());
    system.Start();
    Update(system, 0.0f);  // one event at the origin: the timer is then 0
    system.m_transform = KMAT::Matrix4::Translation(80.0f, 0.0f, 0.0f);
    Update(system, 1.0f);  // 8 events from 0 towards 80
    const auto& live = Emitter(system)->GetLiveParticles();
    ASSERT_EQ(live.size(), 9u);
    // The eight events divide the way of 80 into parts of 10 and begin at its start, so they lie
    // at 0 to 70 and none at 80. Index 0 is the particle of the first update, hence the n + 1.
    for (size_t n = 0; n < 8; ++n) {
        EXPECT_NEAR(live[n + 1]->m_position.x, 10.0f * static_cast<float>(n), 1e-3f) << n;
    }
    // The next move starts where the last ended.
    system.m_transform = KMAT::Matrix4::Translation(100.0f, 0.0f, 0.0f);
    Update(system, 0.125f);
    // live is a reference to the emitter's own list, so it shows the new particle without being
    // fetched again.
    ASSERT_EQ(live.size(), 10u);
    EXPECT_NEAR(live.back()->m_position.x, 80.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, ATinyIntervalEndsAtOnceWithThePoolFull) {
    KelvoGFX::ParticleSystem system(m_device);
    // One second holds about a billion events of this length, far too many to run one by one. Once
    // the 50 places are taken, the rest must be passed over while the timer still advances.
    system.AddEmitter("flood", Every(1e-9f, 1, 50), Still());
    system.Start();
    Update(system, 1.0f);
    EXPECT_EQ(Emitter(system)->GetLiveCount(), 50);
    // The timer counted every event due.
    EXPECT_GE(Emitter(system)->GetSpawnTimer(), -1e-3f);
    EXPECT_LE(Emitter(system)->GetSpawnTimer(), 1e-3f);
}

TEST_F(ParticleSystemTest, EntriesCarryTheParticleAndAreCountedInTheFrameStatistics) {
    KelvoGFX::ParticleSystem system(m_device);
    system.SetLayerMask(0x30);
    ParticleDescription glow = Still();
    glow.m_asset = "Textures\\T_DOT.PNG";
    glow.m_additiveBlending = true;
    glow.m_redStart = glow.m_redEnd = {0.5f, 0.5f};
    glow.m_opacityStart = {1.0f, 1.0f};
    glow.m_opacityEnd = {0.0f, 0.0f};
    glow.m_scaleStart = {2.0f, 2.0f};
    glow.m_scaleEnd = {4.0f, 4.0f};
    glow.m_lifeTime = {2.0f, 2.0f};
    // The first step takes the timer from -10.5 to 9.5 in two events. The 1.55 seconds after it
    // are too short for another, so later counts change through dying particles alone.
    ParticleSpawnSettings settings = Every(10.0f);
    system.AddEmitter("glow", settings, glow);
    ParticleDescription untextured = Still();
    untextured.m_asset = "untextured";
    system.AddEmitter("plain", settings, untextured);
    system.m_transform = KMAT::Matrix4::Translation(1.0f, 2.0f, 3.0f);
    system.Start();
    // Set to zero first, so the count below covers this update and nothing before it.
    m_device->GetFrameStatistics()->particles = 0;
    Entries first = Update(system, 0.5f);  // two events each
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(m_device->GetFrameStatistics()->particles, 4);

    // Entries come emitter by emitter: 0 and 1 are the glow, 2 and 3 the plain ones.
    const Scene::SceneEntity& e = first[0];
    auto quad = m_device->GetResourceManager()->GetModel("__DEFAULT_QUAD__");
    // An asset that is no model is drawn on the shared default quad.
    EXPECT_EQ(e.m_mesh, quad->GetMeshes().at(0).Get());
    // The recording stand-in loads no image: the default texture stands in.
    testsupport::CaptureStdout quiet;
    auto texture = m_device->GetResourceManager()->GetTexture("Textures\\t_dot.png");
    ASSERT_NE(texture.Get(), nullptr);
    // The asset was given partly in capitals and is asked for in small letters; both names lead to
    // the same texture, which fills the first two slots.
    EXPECT_EQ(e.m_textures[0], texture);
    EXPECT_EQ(e.m_textures[1], texture);
    EXPECT_EQ(e.m_textures[2].Get(), nullptr);
    EXPECT_TRUE(e.m_entryFlagB);
    EXPECT_TRUE(e.m_additive);
    EXPECT_EQ(e.GetLayerMask(), 0x30);
    // The first step: t = 0, the entry's previous transform is its own.
    EXPECT_FLOAT_EQ(e.m_color.r, 0.5f);
    EXPECT_FLOAT_EQ(e.m_color.a, 1.0f);
    // Nothing is turned here, so the diagonal holds the scale itself and the last column the place
    // of the system.
    EXPECT_FLOAT_EQ(e.m_world(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(e.m_world(0, 3), 1.0f);
    EXPECT_FLOAT_EQ(e.m_world(2, 3), 3.0f);
    EXPECT_EQ(std::memcmp(&e.m_previousWorld, &e.m_world, sizeof(e.m_world)), 0);

    const Scene::SceneEntity& plain = first[2];
    // A name without an extension gives no texture at all, not the default one.
    EXPECT_EQ(plain.m_textures[0].Get(), nullptr);
    EXPECT_FALSE(plain.m_entryFlagB);
    EXPECT_FALSE(plain.m_additive);

    // Half way: the ramps are half way; the previous transform is the last.
    Entries second = Update(system, 1.0f);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_FLOAT_EQ(second[0].m_color.a, 0.75f);  // t = 1 - 1.5 / 2
    // The life is 1.5 when this step begins and is used before the step's own time is taken off,
    // so t is 0.25 and the scale goes a quarter of the way from 2 to 4.
    EXPECT_FLOAT_EQ(second[0].m_world(0, 0), 2.5f);
    EXPECT_FLOAT_EQ(second[0].m_previousWorld(0, 0), 2.0f);
    Entries third = Update(system, 0.25f);
    EXPECT_FLOAT_EQ(third[0].m_color.a, 0.25f);  // t = 1 - 0.5 / 2
    EXPECT_EQ(Update(system, 0.3f).size(), 2u);  // life 0.25 - 0.3: the glow is retired, the plain live on
}

// Direction and orientation come from the system's transform at the time of spawning, and the
// speed does not depend on the length of the given direction.
TEST_F(ParticleSystemTest, ParticlesFallAndMoveAlongTheTurnedDirection) {
    KelvoGFX::ParticleSystem system(m_device);
    ParticleDescription falling = Still();
    falling.m_speed = {4.0f, 4.0f};
    falling.m_gravity[2] = -10.0f;
    ParticleSpawnSettings settings = Every(10.0f);
    settings.m_direction = KMAT::Vector4(0.0f, 2.0f, 0.0f, 0.0f);  // normalized to +Y
    settings.m_directionVarianceMin = settings.m_directionVarianceMax = 0.0f;
    system.AddEmitter("e", settings, falling);
    // The system turned a quarter about Z: +Y becomes -X.
    system.m_transform = KMAT::Matrix4(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    system.Start();
    // Velocity changes before position: gravity gives -10 * 0.5 = -5 first, and that new speed
    // moves the particle by -5 * 0.5 = -2.5. The other order would leave z at 0 in this step.
    Update(system, 0.5f);
    const auto* p = Emitter(system)->GetLiveParticles().at(0);
    EXPECT_NEAR(p->m_velocity.x, -4.0f, 1e-5f);
    EXPECT_NEAR(p->m_velocity.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p->m_velocity.z, -5.0f, 1e-5f);
    EXPECT_NEAR(p->m_position.x, -2.0f, 1e-5f);
    EXPECT_NEAR(p->m_position.z, -2.5f, 1e-5f);
    // The particle takes over the system's rotation, seen here in the -1 of the quarter turn.
    EXPECT_FLOAT_EQ(p->m_orientation(0, 1), -1.0f);
}

// The file exists but holds no model, so the emitter has a model object without meshes. The
// particle is still spawned, but it gives no entry and keeps its full life and its place.
TEST_F(ParticleSystemTest, AModelWithoutAMeshMovesNothing) {
    m_temp.Write("Resources/Models/m_broken.kmb", "not a model");
    KelvoGFX::ParticleSystem system(m_device);
    ParticleDescription modelled = Still();
    modelled.m_asset = "Models\\m_broken.kmb";
    modelled.m_speed = {5.0f, 5.0f};
    system.AddEmitter("e", Every(10.0f), modelled);
    system.Start();
    testsupport::CaptureStdout quiet;
    EXPECT_TRUE(Update(system, 0.5f).empty());
    const auto* p = Emitter(system)->GetLiveParticles().at(0);
    EXPECT_FLOAT_EQ(p->m_life, 100.0f);
    EXPECT_FLOAT_EQ(p->m_position.z, 0.0f);
    EXPECT_EQ(Emitter(system)->GetModel()->GetName(), "Models\\m_broken.kmb");
}

TEST_F(ParticleSystemTest, AChangedEffectRebuildsAndRestartsARunningSystem) {
    // The groups are tagged S and D here and are read all the same, as the second and third part
    // of an emitter.
    const char* one =
        "<ParticleEffect><ParticleEmitter><Name>one</Name><S><V name=\"spawnInterval\"><E>0.1</E><E>0.1</E></V>"
        "</S><D /></ParticleEmitter></ParticleEffect>";
    const char* two =
        "<ParticleEffect><ParticleEmitter><Name>a</Name><S><V name=\"spawnInterval\"><E>0.1</E><E>0.1</E></V>"
        "<V name=\"particlesPerSpawn\"><E>1</E><E>1</E></V></S><D /></ParticleEmitter>"
        "<ParticleEmitter><Name>b</Name><S><V name=\"spawnInterval\"><E>0.1</E><E>0.1</E></V>"
        "<V name=\"particlesPerSpawn\"><E>1</E><E>1</E></V></S><D /></ParticleEmitter></ParticleEffect>";
    m_temp.Write("Resources/ParticleEffects/fx.pfx", one);
    auto effect = m_device->GetResourceManager()->GetParticleSystemResource("ParticleEffects\\fx.pfx");
    KelvoGFX::ParticleSystem system(m_device);
    system.LoadEffect(effect);
    system.SetLayerMask(8);
    system.Start();
    Update(system, 0.05f);
    ASSERT_EQ(system.GetEmitterCount(), 1);
    // Two events are due, from -0.15 to 0.05, and together give ten particles with the count per
    // event that this file leaves out.
    EXPECT_EQ(Emitter(system)->GetLiveCount(), 10);

    m_temp.Write("Resources/ParticleEffects/fx.pfx", two);
    ASSERT_TRUE(m_device->GetResourceManager()->Reload("ParticleEffects\\fx.pfx"));
    Entries entries = Update(system, 0.05f);
    // The system's emitters are looked at after an Update following the reload. The count has to
    // hold before emitter 1 is used below.
    ASSERT_EQ(system.GetEmitterCount(), 2);
    EXPECT_EQ(Emitter(system, 1)->GetName(), "b");
    EXPECT_TRUE(Emitter(system, 0)->IsRunning());
    // The mask was set on the system before these emitters existed, so a rebuild must hand it on
    // to them.
    EXPECT_EQ(Emitter(system, 1)->GetLayerMask(), 8);
    // The rebuilt timers start at -0.1 again: two events of one particle for each of two emitters.
    // Ten more entries would mean the old emitter was still there.
    EXPECT_EQ(entries.size(), 4u);  // the old particles are gone; both new emitters spawned

    // A stopped system rebuilds without starting.
    system.Stop();
    ASSERT_TRUE(m_device->GetResourceManager()->Reload("ParticleEffects\\fx.pfx"));
    Update(system, 0.05f);
    EXPECT_FALSE(Emitter(system, 0)->IsRunning());
    // The emitter had two particles before the reload; none remain, and without a Start no event
    // is due.
    EXPECT_EQ(Emitter(system, 0)->GetLiveCount(), 0);
}

}  // namespace
