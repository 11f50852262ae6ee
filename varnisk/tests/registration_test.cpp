#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enginetest/headlessengine.h"
#include "enginetest/levelwriter.h"
#include "enginetest/quietstreams.h"
#include "racetest/racetest.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "moduleinterface/engineobjectconstructor.h"

#include "components/boostring.h"
#include "components/creature.h"
#include "components/dust.h"
#include "components/environmenteffects.h"
#include "components/finaletrigger.h"
#include "components/follow.h"
#include "components/hud.h"
#include "components/jumppad.h"
#include "components/abilities/ability.h"
#include "components/menucamera.h"
#include "components/missile.h"
#include "components/missilelauncher.h"
#include "components/pulveriser.h"
#include "components/ship.h"
#include "components/shipaudio.h"
#include "components/shipeffects.h"
#include "components/shipenergy.h"
#include "components/shipmovement.h"
#include "components/turret.h"
#include "components/switch.h"
#include "components/veycheckpoint.h"
#include "controllers/player.h"
#include "game/grandprix.h"
#include "game/trackmanager.h"
#include "game/varnisk.h"
#include "other/aimanager.h"
#include "other/shockwave.h"

namespace {

using Strings = std::vector<std::string>;

const Strings kGameTypes = {"Ability",     "Creature",     "Dust",       "FinaleTrigger", "JumpPad",
                            "MissileLauncher", "Pulveriser", "Missile", "ShipAudio",   "ShipEnergy",
                            "ShipMovement", "VeyCheckPoint", "EnvironmentEffects", "Follow", "HUD",
                            "MenuCamera",  "Ship",         "BoostRing",  "ShipEffects", "Switch",
                            "Turret",      "Player",       "FreeCamera", "OBJModel",   "ShowMode",
                            "VeyMenu",     "Varnisk",      "GrandPrix",  "Intro",      "Lobby",
                            "MainMenu",    "ResultsMenu",  "TrackManager", "AIAgent",  "AIManager",
                            "ShockWave"};

KENG::IEngineObjectConstructor* Find(const std::string& name) {
    for (auto* constructor : KENG::EngineModuleInterface::Instance().GetConstructors())
        if (name == constructor->GetName()) return constructor;
    return nullptr;
}

Strings MemberNames(KUTL::MetaType* meta) {
    Strings names;
    for (const auto& [name, member] : meta->GetMembers()) names.push_back(member->m_name);
    return names;
}

TEST(GameRegistration, TypesRegisterInSourceListOrder) {
    Strings names;
    for (auto* constructor : KENG::EngineModuleInterface::Instance().GetConstructors()) {
        const std::string name = constructor->GetName();
        for (const std::string& game : kGameTypes)
            if (name == game) names.push_back(name);
        EXPECT_EQ(constructor->GetMeta()->GetName(), name);
    }
    EXPECT_EQ(names, kGameTypes);
}

template <typename T>
bool MakesA(KENG::Engine& engine, const std::string& name) {
    KUTL::KelvoPointer<KENG::EngineObject> object = engine.m_factory.Create(name);
    const bool made = object.DynamicCast<T>().Get() != nullptr;
    if (object.Get()) engine.m_factory.DestroyObject(object->m_objectID);
    return made;
}

TEST(GameRegistration, FactoryMakesEachClassByName) {
    enginetest::QuietStreams quiet;
    enginetest::HeadlessEngine engine;
    KENG::Engine& e = *engine;
    EXPECT_TRUE(MakesA<VRN::Varnisk>(e, "Varnisk"));
    EXPECT_TRUE(MakesA<VRN::GrandPrix>(e, "GrandPrix"));
    EXPECT_TRUE(MakesA<VRN::TrackManager>(e, "TrackManager"));
    EXPECT_TRUE(MakesA<VRN::AIManager>(e, "AIManager"));
    EXPECT_TRUE(MakesA<VRN::Player>(e, "Player"));
    EXPECT_TRUE(MakesA<VRN::VeyCheckPoint>(e, "VeyCheckPoint"));
    EXPECT_TRUE(MakesA<VRN::Ship>(e, "Ship"));
    EXPECT_TRUE(MakesA<VRN::ShipMovement>(e, "ShipMovement"));
    EXPECT_TRUE(MakesA<VRN::ShipEffects>(e, "ShipEffects"));
    EXPECT_TRUE(MakesA<VRN::Follow>(e, "Follow"));
    EXPECT_TRUE(MakesA<VRN::Creature>(e, "Creature"));
    EXPECT_TRUE(MakesA<VRN::JumpPad>(e, "JumpPad"));
    EXPECT_TRUE(MakesA<VRN::AIAgent>(e, "AIAgent"));
    EXPECT_TRUE(MakesA<VRN::Turret>(e, "Turret"));
    EXPECT_TRUE(MakesA<VRN::Missile>(e, "Missile"));
    EXPECT_TRUE(MakesA<VRN::Ability>(e, "Ability"));
    EXPECT_TRUE(MakesA<VRN::Pulveriser>(e, "Pulveriser"));
    EXPECT_TRUE(MakesA<VRN::BoostRing>(e, "BoostRing"));
    EXPECT_TRUE(MakesA<VRN::Switch>(e, "Switch"));
    EXPECT_TRUE(MakesA<VRN::FinaleTrigger>(e, "FinaleTrigger"));
    EXPECT_TRUE(MakesA<VRN::ShockWave>(e, "ShockWave"));
    EXPECT_TRUE(MakesA<VRN::MenuCamera>(e, "MenuCamera"));
}

TEST(GameRegistration, BasesAsRegistered) {
    struct Case {
        const char* type;
        const char* kind;
        bool isA;
    };
    for (const Case& c : {Case{"Ship", "Agent", true}, Case{"Ship", "Component", true},
                          Case{"VeyCheckPoint", "CheckPoint", true}, Case{"Player", "Controller", true},
                          Case{"Varnisk", "Game", true}, Case{"GrandPrix", "GameMode", true},
                          Case{"AIManager", "ReferenceObject", true}, Case{"AIManager", "Component", false},
                          Case{"TrackManager", "EngineObject", false}, Case{"Follow", "Component", true},
                          Case{"HUD", "Component", true}, Case{"Dust", "Agent", false},
                          Case{"AIAgent", "Agent", true}, Case{"Turret", "AIAgent", true},
                          Case{"Turret", "Agent", true}, Case{"Missile", "Component", true},
                          Case{"Ability", "Component", true}, Case{"MenuCamera", "Camera", true},
                          Case{"ShockWave", "Ability", true}, Case{"ShockWave", "Component", true}}) {
        auto* constructor = Find(c.type);
        ASSERT_NE(constructor, nullptr) << c.type;
        EXPECT_EQ(constructor->GetMeta()->IsA(c.kind), c.isA) << c.type << " is a " << c.kind;
    }
    EXPECT_TRUE(KUTL::MetaOf<VRN::TrackManager>()->GetBases().empty());
}

TEST(GameRegistration, MembersAsRegistered) {
    EXPECT_EQ(MemberNames(KUTL::MetaOf<VRN::ShipMovement>()),
              (Strings{"m_forwardForce", "m_brakeForce", "m_driftingFrictionFactorFront",
                       "m_driftingFrictionFactorRear", "m_boostForce", "m_initialSpeedCap", "m_boostSpeedCap",
                       "m_turnTorque", "m_maxSpringForce", "m_springConstant", "m_springDampingCompression",
                       "m_springDampingRelaxation", "m_springMin", "m_springMax", "m_frictionSideRollCoef",
                       "m_frictionFrontRollCoef"}));
    for (const auto& [name, member] : KUTL::MetaOf<VRN::ShipMovement>()->GetMembers()) {
        EXPECT_EQ(member->m_typeName, "float") << member->m_name;
        EXPECT_EQ(member->m_flags, 0) << member->m_name;
        EXPECT_TRUE(member->m_serializable) << member->m_name;
    }
    EXPECT_EQ(MemberNames(KUTL::MetaOf<VRN::Creature>()),
              (Strings{"m_modelPath", "m_railName", "m_speed", "fireRadius", "fireLength", "fireInnerHeat",
                       "fireOuterHeat"}));
    EXPECT_EQ(MemberNames(KUTL::MetaOf<VRN::JumpPad>()), Strings{"m_jumpUpFactor"});
    EXPECT_EQ(MemberNames(KUTL::MetaOf<VRN::Pulveriser>()), (Strings{"scrollSpeed", "scrollScale"}));
    EXPECT_EQ(MemberNames(KUTL::MetaOf<VRN::Switch>()),
              (Strings{"m_isActive", "m_triggerPending", "m_isTriggered", "m_activeTimer", "m_activeTimeMax"}));
    EXPECT_EQ(MemberNames(KUTL::MetaOf<VRN::BoostRing>()),
              (Strings{"m_startPosition", "m_endPosition", "m_startOrientation", "m_endOrientation", "m_startColor",
                       "m_endColor", "m_fadeInStarted", "m_fadeInTimer", "m_fadeInTime", "m_fadeOutStarted",
                       "m_fadeOutTimer", "m_fadeOutTime"}));
    EXPECT_EQ(MemberNames(KUTL::MetaOf<VRN::VeyCheckPoint>()), Strings{"m_forceOrientation"});
    EXPECT_EQ(KUTL::MetaOf<VRN::VeyCheckPoint>()->GetMembers()[0].second->m_typeName, "bool");

    KUTL::MetaType* follow = KUTL::MetaOf<VRN::Follow>();
    EXPECT_EQ(MemberNames(follow), (Strings{"m_target", "m_follow", "m_distanceFactorTarget"}));
    EXPECT_EQ(follow->GetMembers()[0].second->m_hint, "uptr");
    EXPECT_EQ(follow->GetMembers()[0].second->m_serialize, &KUTL::SerializeNothing);

    KUTL::MetaType* effects = KUTL::MetaOf<VRN::ShipEffects>();
    EXPECT_EQ(MemberNames(effects), (Strings{"m_wingRoll", "m_wingPitch", "m_wingYaw", "m_wingOffset"}));
    for (const auto& [name, member] : effects->GetMembers()) EXPECT_EQ(member->m_flags, 256) << member->m_name;

    KUTL::MetaType* track = KUTL::MetaOf<VRN::TrackManager>();
    EXPECT_EQ(MemberNames(track), (Strings{"m_objectName", "m_objectID", "m_constructionID"}));
    EXPECT_TRUE(track->GetMembers()[0].second->m_serializable);
    EXPECT_FALSE(track->GetMembers()[1].second->m_serializable);
    EXPECT_FALSE(track->GetMembers()[2].second->m_serializable);

    EXPECT_EQ(MemberNames(KUTL::MetaOf<VRN::Missile>()),
              (Strings{"m_maxForce", "m_maxRotationSpeed", "m_distancePenaltyMax", "m_angleWeight", "m_distanceWeight",
                       "m_feelerLength", "m_correctionForce", "m_feelerExtent"}));
    for (const auto& [name, member] : KUTL::MetaOf<VRN::Missile>()->GetMembers())
        EXPECT_EQ(member->m_typeName, "float") << member->m_name;

    for (const char* none : {"Dust", "FinaleTrigger", "MissileLauncher", "ShipAudio", "ShipEnergy", "EnvironmentEffects", "HUD",
                             "Ship", "Player", "Varnisk", "GrandPrix", "AIManager", "AIAgent", "Turret", "Ability",
                             "ShockWave"})
        EXPECT_TRUE(Find(none)->GetMeta()->GetMembers().empty()) << none;
}

// The first type a unit registers reports the unit's headers, later ones none.
TEST(GameRegistration, TheSharedUnitsHeadersComeWithItsFirstType) {
    Strings headers;
    for (unsigned n = 0; const char* file = Find("AIAgent")->GetIncludeFile(n); ++n) headers.push_back(file);
    EXPECT_TRUE(std::any_of(headers.begin(), headers.end(), [](const std::string& file) {
        const std::string own = "other/aimanager.h";
        return file.size() >= own.size() && file.compare(file.size() - own.size(), own.size(), own) == 0;
    })) << "AIAgent reports " << headers.size() << " headers";
    EXPECT_EQ(Find("AIManager")->GetIncludeFile(0), nullptr);
}

}  // namespace

namespace {

class GameRegistrationLevelTest : public racetest::RaceTest {};

TEST_F(GameRegistrationLevelTest, FollowAndShipEffectsKeepTheirStoredMembersThroughALevel) {
    testsupport::TempDir levels;
    KUTL::KelvoPointer<KENG::Entity> entity = MakeEntity("Stored");
    KUTL::KelvoPointer<KENG::Entity> target = MakeEntity("Target");
    Add<VRN::Follow>(entity, "Follow", [&](VRN::Follow& follow) {
        follow.m_target = target->GetTransform();
        follow.m_follow = false;
        follow.m_distanceFactorTarget = 2.5f;
    });
    Add<VRN::ShipEffects>(entity, "ShipEffects", [](VRN::ShipEffects& effects) {
        for (int i = 0; i < 4; ++i) {
            effects.m_wingRoll[i] = 0.5f + static_cast<float>(i);
            effects.m_wingOffset[i] = KMAT::Vector3(static_cast<float>(i), 2, 3);
        }
    });
    {
        testsupport::CaptureStderr quiet;
        ASSERT_TRUE(enginetest::WriteLevel(Engine(), levels.Str(), "Stored", {"GameMode"}, KENG::LevelData()));
    }
    const std::string text = testsupport::TempDir::Read(levels / "Stored/Stored.xml");
    for (const char* array : {"m_wingRoll", "m_wingPitch", "m_wingYaw", "m_wingOffset"})
        EXPECT_NE(text.find(std::string("<Array name=\"") + array + "\""), std::string::npos) << array;
    EXPECT_NE(text.find("Element3"), std::string::npos);
    EXPECT_EQ(text.find("m_target"), std::string::npos);

    Game().SetLevelsDirectory(levels.Str() + "/");
    Game().m_pendingLevel = "Stored";
    Step();
    ASSERT_EQ(Game().m_currentLevel, "Stored");
    KENG::Entity* loaded = Engine().FindEntity("Stored").Get();
    ASSERT_NE(loaded, nullptr);
    VRN::Follow* follow = loaded->GetComponent<VRN::Follow>().Get();
    ASSERT_NE(follow, nullptr);
    EXPECT_FALSE(follow->m_follow);
    EXPECT_FLOAT_EQ(follow->m_distanceFactorTarget, 2.5f);
    EXPECT_EQ(follow->m_target.Get(), nullptr);
    // The wing values are read, then Initialize sets its own.
    VRN::ShipEffects* effects = loaded->GetComponent<VRN::ShipEffects>().Get();
    ASSERT_NE(effects, nullptr);
    EXPECT_FLOAT_EQ(effects->m_wingRoll[3], -0.5f);
    EXPECT_EQ(effects->m_wingOffset[2], KMAT::Vector3(-1.2f, -1.5f, 0.5f));
}

TEST(AIManager, RegistersEachAgentOnceAndKeepsGoneOnesListed) {
    VRN::AIManager manager;
    KENG::Agent first;
    KENG::Agent second;
    const KUTL::KelvoPointer<KENG::Agent> a(&first, false);
    const KUTL::KelvoPointer<KENG::Agent> b(&second, false);
    EXPECT_TRUE(manager.Register(a));
    EXPECT_TRUE(manager.Register(b));
    EXPECT_FALSE(manager.Register(KUTL::KelvoPointer<KENG::Agent>(a)));
    ASSERT_EQ(manager.GetAgents().size(), 2u);
    EXPECT_EQ(manager.GetAgents()[1].Get(), &second);
    // An empty pointer never matches a listed agent, and is listed itself.
    EXPECT_TRUE(manager.Register(KUTL::KelvoPointer<KENG::Agent>()));
    EXPECT_EQ(manager.GetAgents().size(), 3u);
}

}  // namespace
