/*
 * Checks what the game's types register with the engine: their order, the class the factory makes
 * for each name, their bases and their members. The expected types stand in kTable, from which the
 * order test takes its names and the per-type test its classes and bases, while Find fetches the
 * registered constructor for a name. A level test then writes entities to a file and loads them
 * back, to show which members survive. The last test covers how AIManager lists agents.
 */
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
#include "components/menucamera.h"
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
#include "game/intro.h"
#include "game/lobby.h"
#include "game/mainmenu.h"
#include "game/resultsmenu.h"
#include "game/trackmanager.h"
#include "game/varnisk.h"
#include "game/veymenu.h"
#include "other/aimanager.h"
#include "other/shockwave.h"
#include "zt510/freecamera.h"
#include "zt510/objmodel.h"
#include "zt510/showmode.h"
#include "other/shockwave.h"

namespace {

using Strings = std::vector<std::string>;

// Each instantiation is an ordinary function, so a table row can carry its class check as a
// pointer. An object of a derived class passes too: Is<VRN::Ability> also holds for a ShockWave.
// Null gives false.
template <typename T>
bool Is(KENG::EngineObject* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

// The game's registration table in registration order: each name, the class
// the factory makes for it and the base its record lists ("" for none).
struct TypeRow {
    const char* name;
    bool (*isClass)(KENG::EngineObject*);
    // The direct base only; Turret lists AIAgent here, and its further base Agent is checked in
    // BasesAsRegistered.
    const char* base;
};
// The order of the rows is part of the test: TypesRegisterInSourceListOrder compares it with the
// registered order, so a new type belongs at the place where it registers, not at the end by
// default.
const TypeRow kTable[] = {
    {"Ability", Is<VRN::Ability>, "Component"},
    {"Creature", Is<VRN::Creature>, "Component"},
    {"Dust", Is<VRN::Dust>, "Component"},
    {"FinaleTrigger", Is<VRN::FinaleTrigger>, "Component"},
    {"JumpPad", Is<VRN::JumpPad>, "Component"},
    {"MissileLauncher", Is<VRN::MissileLauncher>, "Component"},
    {"Pulveriser", Is<VRN::Pulveriser>, "Component"},
    {"Missile", Is<VRN::Missile>, "Component"},
    {"ShipAudio", Is<VRN::ShipAudio>, "Component"},
    {"ShipEnergy", Is<VRN::ShipEnergy>, "Component"},
    {"ShipMovement", Is<VRN::ShipMovement>, "Component"},
    {"VeyCheckPoint", Is<VRN::VeyCheckPoint>, "CheckPoint"},
    {"EnvironmentEffects", Is<VRN::EnvironmentEffects>, "Component"},
    {"Follow", Is<VRN::Follow>, "Component"},
    {"HUD", Is<VRN::HUD>, "Component"},
    {"MenuCamera", Is<VRN::MenuCamera>, "Camera"},
    {"Ship", Is<VRN::Ship>, "Agent"},
    {"BoostRing", Is<VRN::BoostRing>, "Component"},
    {"ShipEffects", Is<VRN::ShipEffects>, "Component"},
    {"Switch", Is<VRN::Switch>, "Component"},
    {"Turret", Is<VRN::Turret>, "AIAgent"},
    {"Player", Is<VRN::Player>, "Controller"},
    {"FreeCamera", Is<ZT510::FreeCamera>, "Component"},
    {"OBJModel", Is<ZT510::OBJModel>, "Component"},
    {"ShowMode", Is<ZT510::ShowMode>, "GameMode"},
    {"VeyMenu", Is<VRN::VeyMenu>, "GameMode"},
    {"Varnisk", Is<VRN::Varnisk>, "Game"},
    {"GrandPrix", Is<VRN::GrandPrix>, "GameMode"},
    {"Intro", Is<VRN::Intro>, "GameMode"},
    {"Lobby", Is<VRN::Lobby>, "GameMode"},
    {"MainMenu", Is<VRN::MainMenu>, "GameMode"},
    {"ResultsMenu", Is<VRN::ResultsMenu>, "GameMode"},
    {"TrackManager", Is<VRN::TrackManager>, ""},
    {"AIAgent", Is<VRN::AIAgent>, "Agent"},
    {"AIManager", Is<VRN::AIManager>, "ReferenceObject"},
    {"ShockWave", Is<VRN::ShockWave>, "Ability"},
};

Strings TableNames() {
    Strings names;
    for (const TypeRow& row : kTable) names.push_back(row.name);
    return names;
}
const Strings kGameTypes = TableNames();


// A linear search by text. Returns null for a name nobody registered, so a name must be known to
// be registered before the result is used without a check.
KENG::IEngineObjectConstructor* Find(const std::string& name) {
    for (auto* constructor : KENG::EngineModuleInterface::Instance().GetConstructors())
        if (name == constructor->GetName()) return constructor;
    return nullptr;
}

// Keeps the order of registration and any repeats, so comparing the result with a list checks the
// order and the number of members as well as their names.
Strings MemberNames(KUTL::MetaType* meta) {
    Strings names;
    for (const auto& [name, member] : meta->GetMembers()) names.push_back(member->m_name);
    return names;
}

// The constructor list may hold types beyond the table, so the names are filtered down to the
// table's before the comparison. A type missing, registered twice or out of place each makes the
// lists differ. The check that a constructor and its record agree on the name runs for every
// constructor, not just those of the game.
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
    // The answer is kept as a bool because the object is destroyed before the function returns.
    // When the factory makes nothing, the cast yields null, the result is false and there is
    // nothing to destroy.
    const bool made = object.DynamicCast<T>().Get() != nullptr;
    if (object.Get()) engine.m_factory.DestroyObject(object->m_objectID);
    return made;
}

TEST(GameRegistration, FactoryMakesEachClassByName) {
    // Declared before the engine and so destroyed after it, which puts the engine's start and its
    // shutdown both within the lifetime of this object.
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

TEST(GameRegistration, EveryTypeOfTheTableIsMadeAsItsClassWithItsRecordAndBase) {
    enginetest::QuietStreams quiet;
    enginetest::HeadlessEngine engine;
    for (const TypeRow& row : kTable) {
        SCOPED_TRACE(row.name);
        KENG::IEngineObjectConstructor* constructor = Find(row.name);
        // An ASSERT here ends the whole test, so the rows after a missing type are not checked in
        // that run.
        ASSERT_NE(constructor, nullptr);
        KUTL::MetaType* meta = constructor->GetMeta();
        EXPECT_EQ(meta->GetName(), row.name);
        const auto& bases = meta->GetBases();
        // Looks at the first character: "" starts with the terminating zero, which means the
        // record must list no base.
        if (*row.base) {
            // Must hold before bases[0] is read.
            ASSERT_EQ(bases.size(), 1u);
            EXPECT_EQ(bases[0]->GetName(), row.base);
        } else {
            EXPECT_TRUE(bases.empty());
        }
        KUTL::KelvoPointer<KENG::EngineObject> object = engine->m_factory.Create(row.name);
        ASSERT_NE(object.Get(), nullptr);
        // The factory works from the name alone, so the class is checked on the finished object.
        EXPECT_TRUE(row.isClass(object.Get()));
        // TrackManager answers the engine object's record, as it registers
        // the engine object's members itself.
        if (std::string(row.name) != "TrackManager") {
            // Compares pointers: the object must answer the very record its constructor holds, not
            // merely one with an equal name.
            EXPECT_EQ(object->GetMeta(), meta);
        }
        // Destroyed in each pass, so the engine does not gather one object per row.
        engine->m_factory.DestroyObject(object->m_objectID);
    }
}

// IsA follows the whole chain of bases, as from ShockWave over Ability to Component, and counts a
// type as itself. A name promises nothing: FreeCamera is a Component but not a Camera, while
// MenuCamera is a Camera. TrackManager lists no base, so even EngineObject is refused.
TEST(GameRegistration, BaseChains) {
    EXPECT_TRUE(Find("ShockWave")->GetMeta()->IsA("Ability"));
    EXPECT_TRUE(Find("ShockWave")->GetMeta()->IsA("Component"));
    EXPECT_FALSE(Find("ShockWave")->GetMeta()->IsA("Agent"));
    EXPECT_TRUE(Find("FreeCamera")->GetMeta()->IsA("FreeCamera"));
    EXPECT_TRUE(Find("FreeCamera")->GetMeta()->IsA("Component"));
    EXPECT_FALSE(Find("FreeCamera")->GetMeta()->IsA("Camera"));
    EXPECT_TRUE(Find("MenuCamera")->GetMeta()->IsA("Camera"));
    EXPECT_TRUE(Find("Intro")->GetMeta()->IsA("GameMode"));
    EXPECT_TRUE(Find("ShowMode")->GetMeta()->IsA("GameMode"));
    EXPECT_FALSE(Find("TrackManager")->GetMeta()->IsA("EngineObject"));
}

TEST(GameRegistration, BasesAsRegistered) {
    // One question to IsA: the type asked, the name of the possible base at any depth, and the
    // expected answer.
    struct Case {
        const char* type;
        const char* kind;
        bool isA;
    };
    // Some pairs repeat the direct base from the table and others reach further: Ship is an Agent
    // and through it a Component, and Turret is an AIAgent and through it an Agent. The false
    // cases guard against a check that agrees to everything.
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
    // The parentheses around the list are needed: the preprocessor does not treat braces as
    // grouping, so the commas between the names would split the macro's arguments. A list with a
    // single name, as for JumpPad below, does without them.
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
    // Each entry is a pair whose second part is the member's record.
    EXPECT_EQ(KUTL::MetaOf<VRN::VeyCheckPoint>()->GetMembers()[0].second->m_typeName, "bool");

    KUTL::MetaType* follow = KUTL::MetaOf<VRN::Follow>();
    EXPECT_EQ(MemberNames(follow), (Strings{"m_target", "m_follow", "m_distanceFactorTarget"}));
    EXPECT_EQ(follow->GetMembers()[0].second->m_hint, "uptr");
    // The target is a pointer to another object and is registered with a function that stores
    // nothing. The level test below relies on this when it finds no m_target in the file and a
    // null target after loading.
    EXPECT_EQ(follow->GetMembers()[0].second->m_serialize, &KUTL::SerializeNothing);

    KUTL::MetaType* effects = KUTL::MetaOf<VRN::ShipEffects>();
    EXPECT_EQ(MemberNames(effects), (Strings{"m_wingRoll", "m_wingPitch", "m_wingYaw", "m_wingOffset"}));
    // Unlike the ShipMovement members above, whose flags are 0, all four wing arrays carry the
    // same nonzero flag.
    for (const auto& [name, member] : effects->GetMembers()) EXPECT_EQ(member->m_flags, 256) << member->m_name;

    KUTL::MetaType* track = KUTL::MetaOf<VRN::TrackManager>();
    // These are the engine object's own members, which TrackManager registers itself as it has no
    // base to supply them. Of the three only the name may be stored; the two IDs may not.
    EXPECT_EQ(MemberNames(track), (Strings{"m_objectName", "m_objectID", "m_constructionID"}));
    EXPECT_TRUE(track->GetMembers()[0].second->m_serializable);
    EXPECT_FALSE(track->GetMembers()[1].second->m_serializable);
    EXPECT_FALSE(track->GetMembers()[2].second->m_serializable);

    EXPECT_EQ(MemberNames(KUTL::MetaOf<VRN::Missile>()),
              (Strings{"m_maxForce", "m_maxRotationSpeed", "m_distancePenaltyMax", "m_angleWeight", "m_distanceWeight",
                       "m_feelerLength", "m_correctionForce", "m_feelerExtent"}));
    for (const auto& [name, member] : KUTL::MetaOf<VRN::Missile>()->GetMembers())
        EXPECT_EQ(member->m_typeName, "float") << member->m_name;

    KUTL::MetaType* objModel = KUTL::MetaOf<ZT510::OBJModel>();
    EXPECT_EQ(MemberNames(objModel), (Strings{"m_node", "m_modelName", "m_showVertexNormals", "m_showFaceNormals",
                                              "m_normalColor", "m_normalLength"}));
    EXPECT_EQ(objModel->GetMembers()[0].second->m_flags, 1);
    EXPECT_EQ(objModel->GetMembers()[0].second->m_serialize, &KUTL::SerializeNothing);
    // Starts at 1 because m_node, at 0, is the exception checked above: it has a flag and stores
    // nothing.
    for (size_t i = 1; i < objModel->GetMembers().size(); ++i) {
        EXPECT_EQ(objModel->GetMembers()[i].second->m_flags, 0) << i;
        EXPECT_TRUE(objModel->GetMembers()[i].second->m_hint.empty()) << i;
    }
    // The type is compared by the address of its record, so this needs MetaOf to give the same
    // record each time.
    EXPECT_EQ(objModel->GetMembers()[1].second->m_type, KUTL::MetaOf<std::string>());
    EXPECT_EQ(objModel->GetMembers()[4].second->m_type, KUTL::MetaOf<KMAT::Vector4>());
    EXPECT_EQ(objModel->GetMembers()[5].second->m_typeName, "float");

    // Registered types without members. Adding a member to one of them means moving it out of this
    // list and giving it a check of its own above.
    for (const char* none : {"Dust", "FinaleTrigger", "MissileLauncher", "ShipAudio", "ShipEnergy", "EnvironmentEffects", "HUD",
                             "Ship", "Player", "Varnisk", "GrandPrix", "AIManager", "AIAgent", "Turret", "Ability",
                             "ShockWave", "MenuCamera", "FreeCamera", "ShowMode", "VeyMenu", "Intro", "Lobby",
                             "MainMenu", "ResultsMenu"})
        EXPECT_TRUE(Find(none)->GetMeta()->GetMembers().empty()) << none;
}

// The first type a unit registers reports the unit's headers, later ones none.
TEST(GameRegistration, TheSharedUnitsHeadersComeWithItsFirstType) {
    Strings headers;
    // The list has no count: the index rises until GetIncludeFile answers null.
    for (unsigned n = 0; const char* file = Find("AIAgent")->GetIncludeFile(n); ++n) headers.push_back(file);
    EXPECT_TRUE(std::any_of(headers.begin(), headers.end(), [](const std::string& file) {
        const std::string own = "other/aimanager.h";
        // Only the end of the path is compared, since a folder may stand in front. The size check
        // must come first: the wanted ending has 17 characters, and for a shorter path the
        // unsigned subtraction would wrap round to a huge position, on which compare throws.
        return file.size() >= own.size() && file.compare(file.size() - own.size(), own.size(), own) == 0;
    })) << "AIAgent reports " << headers.size() << " headers";
    // AIManager comes after AIAgent in the table and shares its unit, so its list is empty from
    // the first index on.
    EXPECT_EQ(Find("AIManager")->GetIncludeFile(0), nullptr);
}

}  // namespace

namespace {

// Gives the level test its own name for the race fixture, whose running game it needs to load what
// it writes.
class GameRegistrationLevelTest : public racetest::RaceTest {};

TEST_F(GameRegistrationLevelTest, FollowShipEffectsAndFreeCameraKeepTheirStoredMembersThroughALevel) {
    testsupport::TempDir levels;
    KUTL::KelvoPointer<KENG::Entity> entity = MakeEntity("Stored");
    KUTL::KelvoPointer<KENG::Entity> target = MakeEntity("Target");
    Add<VRN::Follow>(entity, "Follow", [&](VRN::Follow& follow) {
        // Set to a real transform, so that the null found after loading shows the pointer was left
        // out of the file and not that it was empty from the start.
        follow.m_target = target->GetTransform();
        follow.m_follow = false;
        follow.m_distanceFactorTarget = 2.5f;
    });
    // A component without members of its own, loaded as a component.
    Add<ZT510::FreeCamera>(MakeEntity("Flyer"), "FreeCamera");
    Add<VRN::ShipEffects>(entity, "ShipEffects", [](VRN::ShipEffects& effects) {
        for (int i = 0; i < 4; ++i) {
            // Gives 0.5, 1.5, 2.5 and 3.5, a different value in each element.
            effects.m_wingRoll[i] = 0.5f + static_cast<float>(i);
            effects.m_wingOffset[i] = KMAT::Vector3(static_cast<float>(i), 2, 3);
        }
    });
    {
        testsupport::CaptureStderr quiet;
        // Writes the engine's entities as the level "Stored"; the text read next and the load
        // further down both use this file.
        ASSERT_TRUE(enginetest::WriteLevel(Engine(), levels.Str(), "Stored", {"GameMode"}, KENG::LevelData()));
    }
    const std::string text = testsupport::TempDir::Read(levels / "Stored/Stored.xml");
    for (const char* array : {"m_wingRoll", "m_wingPitch", "m_wingYaw", "m_wingOffset"})
        EXPECT_NE(text.find(std::string("<Array name=\"") + array + "\""), std::string::npos) << array;
    // Indices start at 0, so Element3 is the last of four elements and shows that the arrays are
    // written to their end.
    EXPECT_NE(text.find("Element3"), std::string::npos);
    EXPECT_EQ(text.find("m_target"), std::string::npos);

    // The directory is handed over with its closing slash.
    Game().SetLevelsDirectory(levels.Str() + "/");
    // Naming the pending level is the whole request; the next Step does the loading.
    Game().m_pendingLevel = "Stored";
    {
        testsupport::CaptureStderr errors;
        Step();
        // The captured errors must be read inside this block, before the capture ends. A load that
        // reports anything as skipped fails here.
        EXPECT_EQ(errors.Text().find("skipped"), std::string::npos);
    }
    ASSERT_EQ(Game().m_currentLevel, "Stored");
    KENG::Entity* flyer = Engine().FindEntity("Flyer").Get();
    ASSERT_NE(flyer, nullptr);
    EXPECT_NE(flyer->GetComponent<ZT510::FreeCamera>().Get(), nullptr);
    // Looked up again by name, because the checks are about the entity the level load produced and
    // not the one built above.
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
    // Element 3 was written as 3.5 and reads -0.5 here, and offset 2 was written as (2, 2, 3).
    // These values therefore show that Initialize ran after the load; that the arrays reach the
    // file is shown by the text checks above.
    EXPECT_FLOAT_EQ(effects->m_wingRoll[3], -0.5f);
    EXPECT_EQ(effects->m_wingOffset[2], KMAT::Vector3(-1.2f, -1.5f, 0.5f));
}

TEST(AIManager, RegistersEachAgentOnceAndKeepsGoneOnesListed) {
    // Declared first and so destroyed last: the manager still lists both agents when they go, and
    // must cope with that.
    VRN::AIManager manager;
    KENG::Agent first;
    KENG::Agent second;
    const KUTL::KelvoPointer<KENG::Agent> a(&first, false);
    const KUTL::KelvoPointer<KENG::Agent> b(&second, false);
    EXPECT_TRUE(manager.Register(a));
    EXPECT_TRUE(manager.Register(b));
    // A fresh copy of the pointer is refused, so agents are told apart by the object pointed to
    // and not by the pointer handed in. The list stays at two.
    EXPECT_FALSE(manager.Register(KUTL::KelvoPointer<KENG::Agent>(a)));
    ASSERT_EQ(manager.GetAgents().size(), 2u);
    EXPECT_EQ(manager.GetAgents()[1].Get(), &second);
    // An empty pointer never matches a listed agent, and is listed itself.
    EXPECT_TRUE(manager.Register(KUTL::KelvoPointer<KENG::Agent>()));
    EXPECT_EQ(manager.GetAgents().size(), 3u);
}

}  // namespace
