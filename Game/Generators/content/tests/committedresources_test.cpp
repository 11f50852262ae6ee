// The resource texts committed beside the generated tree: the game's particle
// effects, the pulveriser's texture animation and the converter's three
// collision lists.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "resources/particlesystemresource.h"
#include "resources/textureanimationinfo.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = KELVO_SOURCE_DIR;

// ASSERT_TRUE and ASSERT_FALSE leave the whole test, so the first effect that fails to load or has
// no emitters hides the effects after it. The EXPECT checks on the emitters let the loop go on.
TEST(CommittedResources, EveryParticleEffectTheGameNamesParsesWithEmitters) {
    const char* const effects[] = {
        "Explosion_Vavazezi",     "Vavazezi_EMP",           "Vavazezi_EMPCharge",          "Vavazezi_EMPHit",
        "Vavazezi_Shield",        "Vavazezi_RockImpact",    "Vavazezi_TrailSelf",          "Vavazezi_TrailSelfBoosting",
        "Vavazezi_TrailSelfLowEnergy", "Vavazezi_TrailOther", "Vavazezi_Dust",             "Vavazezi_DustDriftLeft",
        "Vavazezi_DustDriftRight", "Vavazezi_DustGrind",    "TurretFlak_Muzzle",           "TurretFlak_Hit",
        "Enviro_Smoke",           "Morvath_Fire",
    };
    for (const char* name : effects) {
        // Puts the effect's name into each failure message of this round, since the checks below
        // do not print it.
        SCOPED_TRACE(name);
        const fs::path file = kSource / "Resources" / "ParticleEffects" / (std::string(name) + ".pfx");
        KelvoGFX::ParticleSystemResource effect(name, nullptr, file.string());
        ASSERT_TRUE(effect.Load());
        ASSERT_FALSE(effect.GetEmitters().empty());
        for (const auto& emitter : effect.GetEmitters()) {
            EXPECT_FALSE(emitter.m_name.empty());
            EXPECT_FALSE(emitter.m_description.m_asset.empty());
        }
    }
}

TEST(CommittedResources, ThePulveriserAnimationIsASheetOfSeveralFrames) {
    KelvoGFX::TextureAnimationInfo info("Animations\\Pulveriser.atx");
    ASSERT_TRUE(info.Load(KUTL::Path((kSource / "Resources" / "Animations" / "Pulveriser.atx").string())));
    EXPECT_GT(info.GetFrameCount(), 1);
    // The sheet may have unused cells but never fewer cells than frames: 4 columns by 2 rows allow
    // 2 to 8 frames.
    EXPECT_LE(info.GetFrameCount(), info.GetColumns() * info.GetRows());
    EXPECT_GT(info.GetFrameLength(), 0.0f);
}

// The converter reads none of the lists when one is missing, so all three are
// committed; a model stands in one list at most.
TEST(CommittedResources, TheThreeCollisionListsExistAndDoNotOverlap) {
    // Maps each line, taken whole as a model name, to the list it was first read from.
    std::map<std::string, std::string> listed;
    for (const char* list : {"no_collision.kcol", "hull_collision.kcol", "accurate_collision.kcol"}) {
        std::ifstream in(kSource / "Game" / "Collision" / list);
        ASSERT_TRUE(in) << list;
        for (std::string line; std::getline(in, line);) {
            ASSERT_FALSE(line.empty()) << list;
            // emplace keeps an entry that is already there, so on a repeat it->second still names
            // the earlier list. A name repeated within one list fails as well.
            const auto [it, added] = listed.emplace(line, list);
            EXPECT_TRUE(added) << line << " in " << list << " and " << it->second;
        }
    }
    // operator[] adds an empty string for an unlisted model, so a missing name fails the
    // comparison instead of throwing.
    EXPECT_EQ(listed["m_ship_vavazezi_00"], "no_collision.kcol");
    EXPECT_EQ(listed["m_rock_track_00"], "hull_collision.kcol");
}

}  // namespace
