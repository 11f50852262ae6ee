// Duplicating and copying the selection on the engine fixture.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enginetest/headlessengine.h"
#include "selectionedits.h"
#include "testsupport/capture.h"

#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"

namespace {

using Entities = std::vector<KUTL::KelvoPointer<KENG::Entity>>;

// Gives each test its own engine, already stepped once with zero time before the test creates
// entities. Output printed during start and shutdown is captured, so it stays out of the test log.
class SelectionEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::CaptureStdout quiet;
        m_engine = std::make_unique<enginetest::HeadlessEngine>();
        m_engine->Step(0.0f);
    }
    void TearDown() override {
        testsupport::CaptureStdout quiet;
        m_engine.reset();
    }
    // The first star reaches the HeadlessEngine held by the pointer, the second the engine it
    // wraps.
    KENG::Engine& Engine() { return **m_engine; }
    KUTL::KelvoPointer<KENG::Entity> Make(const std::string& name, bool saved) {
        KUTL::KelvoPointer<KENG::Entity> entity = Engine().CreateEntity(name);
        // This tag is what makes EntitiesAsLevelText write an entity; without it the entity is
        // left out.
        if (saved) entity->AddTag("serialize");
        return entity;
    }

    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
};

TEST_F(SelectionEditsTest, CopiesAreNamedUniqueNameThenNumberedAndAreSaved) {
    auto a = Make("a", false);
    auto b = Make("b", true);
    a->GetTransform()->StoreTranslation(KMAT::Vector3(1, 2, 3));
    // Read before duplicating, because the second copy takes its number from this value. The
    // counter is global, so no fixed number can be expected: at 7 the copies are UniqueName_ and
    // UniqueName_7.
    const int counter = KENG::g_uniqueEntityNameCounter;
    // The empty pointer in the middle is skipped without leaving a gap, so three inputs give two
    // copies.
    const Entities copies = KEDT::DuplicateEntities(Engine(), {a, KUTL::KelvoPointer<KENG::Entity>(), b});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->m_name, "UniqueName_");
    EXPECT_EQ(copies[1]->m_name, "UniqueName_" + std::to_string(counter));
    for (const auto& copy : copies) EXPECT_TRUE(copy->HasTag("serialize"));
    EXPECT_EQ(copies[0]->GetTransform()->GetTranslation(), KMAT::Vector3(1, 2, 3));
    // Copies gain the tag even from an untagged source, and the source itself stays untagged.
    EXPECT_FALSE(a->HasTag("serialize"));
}

TEST_F(SelectionEditsTest, TheCopiedTextHoldsOnlyTheSavedEntitiesInOrder) {
    auto scenery = Make("scenery", false);
    EXPECT_EQ(KEDT::EntitiesAsLevelText(Engine(), {scenery}), "<?xml version=\"1.0\" ?>\n<Start />\n");

    auto second = Make("second", true);
    auto first = Make("first", true);
    // The entity created later is passed first, so the order checked below is that of the argument
    // and not of creation.
    const std::string text = KEDT::EntitiesAsLevelText(Engine(), {first, scenery, second});
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>\n<Start>\n    <", 0), 0u) << text;
    const size_t firstAt = text.find("first");
    const size_t secondAt = text.find("second");
    ASSERT_NE(firstAt, std::string::npos);
    ASSERT_NE(secondAt, std::string::npos);
    EXPECT_LT(firstAt, secondAt);
    EXPECT_EQ(text.find("scenery"), std::string::npos);
    EXPECT_NE(text.find("Transform"), std::string::npos);
}

}  // namespace
