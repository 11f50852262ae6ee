/*
 * Runs single components inside a headless engine: file lookup for decals and models, the relay
 * from a trigger to named entities, and the death of a destructible. Effects are read from
 * component fields, from the shared call log, or from a listener connected to a signal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delegate.h"
#include "testsupport/tempdir.h"

#include "components/body.h"
#include "components/decal.h"
#include "components/destructible.h"
#include "components/model.h"
#include "components/trigger.h"
#include "engine/engine.h"
#include "enginetest/headlessengine.h"
#include "enginetest/recorders.h"

using enginetest::Log;
using enginetest::RecordingComponent;
using Strings = std::vector<std::string>;

namespace {

class ComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }
    enginetest::HeadlessEngine m_engine;
};

TEST_F(ComponentsTest, ResourceFilesAreLookedUpTwoFoldersUp) {
    testsupport::TempDir root;
    root.Write("Resources/Models/m_crate.kmb", "model");
    root.Write("Resources/Textures/t_mark.png", "png");
    // The working directory is placed two levels below the temporary root, so Resources is reached
    // by going up through Run and Build.
    std::filesystem::create_directories(root / "Build/Run");
    testsupport::ScopedWorkingDir cwd(root / "Build/Run");

    EXPECT_TRUE(KENG::Decal::TextureFileExists("Textures\\t_mark.png"));
    EXPECT_TRUE(KENG::Decal::TextureFileExists("TEXTURES\\T_Mark.PNG"));  // found as on Windows
    EXPECT_FALSE(KENG::Decal::TextureFileExists("Textures\\missing.png"));

    auto model = m_engine->CreateEntity("m")->AddComponent<KENG::Model>();
    // A load that finds no file leaves the model name empty; it is filled in by the load that
    // succeeds.
    model->LoadModel("Models\\missing.kmb");
    EXPECT_TRUE(model->m_modelName.empty());
    model->LoadModel("Models\\m_crate.kmb");
    EXPECT_EQ(model->m_modelName, "Models\\m_crate.kmb");
}

TEST_F(ComponentsTest, TriggerRelaysContactsToItsTargets) {
    auto trigger = m_engine->CreateEntity("gate")->AddComponent<KENG::Trigger>();
    trigger->triggerable0 = "door";
    // One target names no entity and triggerable1 is not set here; neither adds a line to the
    // expected log.
    trigger->triggerable2 = "nobody";
    RecordingComponent* door = m_engine->CreateEntity("door")->AddComponent<RecordingComponent>().Get();
    ASSERT_NE(door, nullptr);
    m_engine->Update(0.0f);
    // Dropping what the update logged leaves just the relayed calls to compare.
    Log().clear();

    KENG::CollisionInfo began;
    began.m_kind = KENG::CollisionInfo::kBegan;
    KENG::CollisionInfo continues;
    continues.m_kind = KENG::CollisionInfo::kContinues;
    trigger->OnCollisionEnter(began);
    trigger->OnCollisionStay(continues);
    // The number in each log entry is the contact's kind, passed on unchanged. It does not follow
    // from the callback, which is why an exit given kContinues logs 2.
    trigger->OnCollisionExit(continues);
    EXPECT_EQ(Log(), (Strings{"door.TriggerEnter(1)", "door.TriggerStay(2)", "door.TriggerExit(2)"}));
}

TEST_F(ComponentsTest, DestructibleDiesOnceInItsUpdate) {
    auto entity = m_engine->CreateEntity("ship");
    auto destructible = entity->AddComponent<KENG::Destructible>();
    int deaths = 0;
    struct Listener {
        int* deaths;
        void Died(KUTL::KelvoPointer<KENG::Destructible>, KUTL::KelvoPointer<KENG::Controller>) { ++*deaths; }
    } listener{&deaths};
    // The delegate is bound to a local object, so the listener must stay alive for as long as the
    // signal can fire.
    destructible->m_killSignal.Connect(KUTL::MakeDelegate(&listener, &Listener::Died));
    m_engine->Update(0.1f);
    EXPECT_EQ(deaths, 0);

    destructible->m_health = 0.0f;
    m_engine->Update(0.1f);
    EXPECT_EQ(deaths, 1);
    // The handle does not keep its entity alive: it reads as null once the engine has removed the
    // entity.
    EXPECT_EQ(entity.Get(), nullptr);  // removed at the end of that frame
}

}  // namespace
