/*
 * Checks the lifetime and lookups of engine objects: a Factory builds them by registered name,
 * counted pointers hold them, and systems, owners and the inspected entity are reached through
 * their engine. Counted is registered like an engine type so that the Factory can build it, and
 * its destructor adds to g_destroyed, which must be reset before a count. One test uses a bare
 * Factory with no engine; the others start a headless one.
 */
#include <gtest/gtest.h>

#include "components/camera.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "enginetest/headlessengine.h"
#include "systems/audio.h"
#include "systems/editor.h"

namespace {

// Declared ahead because KUTL_DECLARE_META has to name the class at global scope, before the class
// body whose GetMeta uses MetaOf<Counted>.
class Counted;
}
KUTL_DECLARE_META(Counted)

namespace {

int g_destroyed = 0;

class Counted : public KENG::ReferenceObject {
public:
    ~Counted() override { ++g_destroyed; }
    KUTL::MetaType* GetMeta() const override { return KUTL::MetaOf<Counted>(); }
};

}  // namespace

template <>
void KUTL::RegisterMeta<Counted>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(Counted, "Counted")

namespace {

TEST(ObjectModel, DestroyByIdEmptiesEveryPointerAndRunsTheDestructorOnce) {
    enginetest::HeadlessEngine engine;
    KUTL::KelvoPointer<KENG::EngineObject> made = engine->m_factory.Create("Counted");
    KUTL::KelvoPointer<Counted> a = made.DynamicCast<Counted>();
    KUTL::KelvoPointer<Counted> b = a;
    KUTL::KelvoPointer<KENG::ReferenceObject> c = a;
    // Drops this reference so that a, b and c are the test's only three holders.
    made = KUTL::KelvoPointer<KENG::EngineObject>();
    ASSERT_NE(a.Get(), nullptr);
    // Fetched while the object lives, since the count is read again after a.Get() has turned null.
    KUTL::ReferenceCountBase* block = a.GetReferenceCount();
    // Own pointer, instance list, live table and the three here.
    EXPECT_EQ(block->GetCount(), 6);

    g_destroyed = 0;
    // Takes away the three references held outside the test, so the count goes from 6 to 3.
    engine->m_factory.DestroyObject(a->m_objectID);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_EQ(c.Get(), nullptr);
    EXPECT_EQ(block->GetCount(), 3);  // the block lives on for the three pointers
}

TEST(ObjectModel, ObjectsWithoutAnEngineFindNothing) {
    KENG::Factory factory;
    std::vector<KENG::IEngineObjectConstructor*> constructors = KENG::EngineModuleInterface::Instance().GetConstructors();
    factory.AddConstructors(&constructors);
    auto object = factory.Create("Camera").DynamicCast<KENG::Camera>();  // no injector at all
    ASSERT_NE(object.Get(), nullptr);
    EXPECT_EQ(object->GetEngine(), nullptr);
    EXPECT_EQ(object->GetOwner().Get(), nullptr);
    EXPECT_EQ(object->GetSystem<KENG::Audio>().Get(), nullptr);
    EXPECT_EQ(object->GetTransform().Get(), nullptr);
    EXPECT_EQ(object->FindEntity("x").Get(), nullptr);
    EXPECT_EQ(object->CreateEntity("x").Get(), nullptr);
    EXPECT_EQ(object->GetFactory().Get(), nullptr);
    EXPECT_FALSE(object->IsInspectedInEditor());
    factory.DestroyObject(object->m_objectID);
}

TEST(ObjectModel, SystemsAreFoundOnlyOnceTheyExist) {
    enginetest::HeadlessOptions options;
    KUTL::KelvoPointer<KENG::Audio> early;
    options.engineSystems = false;
    options.makeSystems = [&early](KENG::Engine& engine) {
        // Asked before SetupSystems has run, so the lookup must answer empty; early lives outside
        // the lambda to be checked later.
        early = engine.GetSystem<KENG::Audio>();
        engine.SetupSystems();
    };
    enginetest::HeadlessEngine engine(options);
    EXPECT_EQ(early.Get(), nullptr);
    auto entity = engine->CreateEntity("e");
    EXPECT_NE(entity->GetTransform()->GetSystem<KENG::Audio>().Get(), nullptr);
    EXPECT_EQ(entity->GetTransform()->GetFactory().Get(), &engine->m_factory);
}

TEST(ObjectModel, ComponentPointersReadEmptyAfterTheirEntityIsDestroyed) {
    enginetest::HeadlessEngine engine;
    auto entity = engine->CreateEntity("e");
    auto camera = entity->AddComponent<KENG::Camera>();
    engine->Update(0.0f);
    engine->RemoveEntity("e");
    // The pointers are checked after this further Update, not straight after RemoveEntity.
    engine->Update(0.0f);
    EXPECT_EQ(entity.Get(), nullptr);
    EXPECT_EQ(camera.Get(), nullptr);
}

TEST(ObjectModel, InspectedInEditorComparesTheOwner) {
    enginetest::HeadlessEngine engine;
    auto inspected = engine->CreateEntity("inspected");
    auto other = engine->CreateEntity("other");
    auto editor = engine->GetSystem<KENG::Editor>();
    EXPECT_FALSE(inspected->GetTransform()->IsInspectedInEditor());
    editor->m_inspectedEntity = inspected;
    EXPECT_TRUE(inspected->GetTransform()->IsInspectedInEditor());
    // A second entity shows that the owner is compared, not merely that something is inspected.
    EXPECT_FALSE(other->GetTransform()->IsInspectedInEditor());
}

TEST(ObjectModel, InjectGivesTheMainInjector) {
    enginetest::HeadlessEngine engine;
    KENG::Factory& factory = engine->m_factory;
    auto object = factory.Create("Counted");
    // Emptied first, so that the match below can come only from Inject.
    object->m_injector = KUTL::KelvoPointer<KENG::EngineInjector>();
    engine->Inject(object);
    EXPECT_EQ(object->m_injector.GetReferenceCount(), engine->m_mainInjector.GetReferenceCount());
    // Left to the engine's shutdown, which destroys what the Factory still holds.
}

}  // namespace
