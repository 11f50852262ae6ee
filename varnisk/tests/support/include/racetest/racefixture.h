#pragma once
// The race fixture: a resource tree with a small race track, written the way
// the game's own content is (shape files with the converter's shape-file
// writer, models with the model-file writer, levels through the engine's
// SaveLevel).
//
// Under <root>\Resources it writes:
//   Shapes\  the hulls of the static track pieces (a flat slab, a 30 degree
//            ramp, a 50 degree bank, a wall);
//   Models\  a model for each piece (its mesh named as its hull), the ships
//            of players 0 to 4 (mesh "hull"), the two checkpoint gizmos, the
//            turret (kTurretModel: "compartment" with "arm" and its children
//            "turret" and "turret_destroyed"), the ship's four wings, the
//            sky (SkyNodes) and the creatures (kCreatureModel and its two
//            faulty kin);
//   ParticleEffects\  the ship's and the dust's effects (kShipEffectNames),
//            each one emitter with start scales (1, 2) and end scales (4, 6);
//   Levels\Valhalla\   the race: "GrandPrix", the finish line, the
//            checkpoints, the pieces and the start rails;
//   Levels\Finale\     the finale course (FinaleLayout), "GrandPrix";
//   Levels\VeyMenu\    the level a race's end loads, and
//   Levels\Hangar\     the one quitting a race loads, both with the plain
//            "GameMode";
//   Animations\Pulveriser.atx  the pulveriser's texture animation;
//   Textures\UI\ and __WHITE__.png  the overlay's, fade's and menus'
//            pictures, and Fonts\ the overlay's and the game's fonts
//            (racetest/raceinterface.h).
// and makes <root>\Game\Bin, the working folder from which the engine's
// "..\..\Resources\" reaches the tree. The writer runs an engine of its own
// there: call it while no other engine runs.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "matrix4.h"
#include "vector3.h"

namespace racetest {

// The lobby starts the race on the level of this name.
inline constexpr const char* kRaceLevel = "Valhalla";
inline constexpr const char* kMenuLevel = "VeyMenu";
inline constexpr const char* kFinaleLevel = "Finale";
inline constexpr const char* kHangarLevel = "Hangar";
inline constexpr const char* kTurretModel = "m_turret";
// A creature: three children of the root 10 apart along -Y from the origin
// (two segments of length 10 and the tail), inside the column a creature
// allows; one whose tail leaves the column; one with a single child.
inline constexpr const char* kCreatureModel = "m_creature";
inline constexpr const char* kCreatureWideModel = "m_creature_wide";
inline constexpr const char* kCreatureSingleModel = "m_creature_single";
// The finale's dragon: three big boxes 20 apart along -Y (two segments).
inline constexpr const char* kDragonModel = "m_dragon";

// The track runs along +Y over the slab's top at z = 0.
struct TrackLayout {
    // The slab: x in [-kSlabHalfWidth, kSlabHalfWidth], y in [kSlabStart, kSlabEnd].
    static constexpr float kSlabHalfWidth = 150.0f;
    static constexpr float kSlabStart = -500.0f;
    static constexpr float kSlabEnd = 6000.0f;
    // The ramp rises at 30 degrees along +Y, beside the lane, from y = kRampStart.
    static constexpr float kRampMinX = 60.0f;
    static constexpr float kRampMaxX = 140.0f;
    static constexpr float kRampStart = 600.0f;
    static constexpr float kRampEnd = 800.0f;
    // The bank rises at 50 degrees outward from the slab's left edge.
    static constexpr float kBankStart = 0.0f;
    static constexpr float kBankEnd = 3000.0f;
    static constexpr float kBankWidth = 150.0f;
    // The wall stands across the slab's end, kWallHeight high.
    static constexpr float kWallHeight = 200.0f;

    // The finish line, then the checkpoints of the chain in order.
    static KMAT::Vector3 FinishLine() { return KMAT::Vector3(0.0f, 0.0f, 10.0f); }
    static constexpr int kCheckPointCount = 5;
    static KMAT::Vector3 CheckPoint(int index) {
        return KMAT::Vector3(0.0f, 1000.0f * static_cast<float>(index + 1), 10.0f);
    }
};

// The finale course along +Y over two slabs with a gap between them (top at
// z = 0, the width of TrackLayout's), from the start beside the finish line
// to a wall: the switch with its boost ring, the jump pad before the gap,
// the finale trigger beyond it, the finale camera's rails
// ("FinalCameraRail_0/1", "FinalLookAtCameraRail_0/1", a climb of about 13 s)
// and "FinalDragon0" (kDragonModel), which flies back down the course above
// it on "DragonRail_0/1", both tagged "killfire".
struct FinaleLayout {
    // The first slab: y in [TrackLayout::kSlabStart, kNearEnd]; the second:
    // y in [kFarStart, kFarEnd], the wall beyond it.
    static constexpr float kNearEnd = 1450.0f;
    static constexpr float kFarStart = 1600.0f;
    static constexpr float kFarEnd = 5000.0f;
    static constexpr int kCheckPointCount = 3;
    static KMAT::Vector3 CheckPoint(int index) {
        const float y[kCheckPointCount] = {1000.0f, 3000.0f, 4000.0f};
        return KMAT::Vector3(0.0f, y[index], 10.0f);
    }
    // "BoostRing0": the ring and its switch, whose body is a unit sphere
    // (the ring keeps its entity's scale at 1) on player 0's lane at a
    // hovering ship's height.
    static KMAT::Vector3 Switch() { return KMAT::Vector3(-5.0f, 400.0f, 5.5f); }
    static constexpr float kSwitchActiveTime = 2.0f;
    // "JumpPad0": a sphere of kPadRadius across the lanes, launching along +Y.
    static KMAT::Vector3 JumpPad() { return KMAT::Vector3(0.0f, 1300.0f, 0.0f); }
    static constexpr float kPadRadius = 40.0f;
    static constexpr float kJumpUpFactor = 0.5f;
    // "FinaleTrigger0": a sphere of kTriggerRadius.
    static KMAT::Vector3 FinaleTrigger() { return KMAT::Vector3(0.0f, 2500.0f, 0.0f); }
    static constexpr float kTriggerRadius = 60.0f;
    static KMAT::Vector3 DragonStart() { return KMAT::Vector3(0.0f, 4800.0f, 60.0f); }
    static KMAT::Vector3 DragonEnd() { return KMAT::Vector3(0.0f, 2000.0f, 60.0f); }
};

inline constexpr const char* kShipEffectNames[] = {
    "Vavazezi_TrailSelf",   "Vavazezi_TrailSelfBoosting", "Vavazezi_TrailSelfLowEnergy", "Vavazezi_TrailOther",
    "Vavazezi_RockImpact",  "Vavazezi_Shield",            "Vavazezi_EMPHit",             "Vavazezi_Dust",
    "Vavazezi_DustDriftLeft", "Vavazezi_DustDriftRight",  "Vavazezi_DustGrind"};

// A node of the sky model: its path below the model's root, the corners of
// its mesh, its transform in the file.
struct SkyNode {
    std::string path;
    std::array<KMAT::Vector3, 8> corners;
    KMAT::Matrix4 transform;
};
std::vector<SkyNode> SkyNodes();

// Writes the tree under root (a native folder, made when missing); false,
// with the reason on standard error, when something was not written.
bool WriteRaceFixture(const std::string& root);

// Copies the source tree's shaders, textures, particle effects and root
// pictures into resources (made when missing), for a race fixture written
// over them afterwards.
void CopySourceResources(const std::string& resources);

// A model file (a native path; its folder made when missing) whose root has
// one child per entry: a box mesh of the given name and half size (1 unless
// given) at the given local translation, in the order given. False, with the
// reason on standard error, when it was not written.
using ModelChild = std::pair<std::string, KMAT::Vector3>;
bool WriteChildModel(const std::string& path, const std::vector<ModelChild>& children, float halfSize = 1.0f);

}  // namespace racetest
