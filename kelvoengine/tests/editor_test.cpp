/*
 * Drives the editor's popup queue and its entity pointers through a headless engine that is built
 * anew for each test. A post formats its text printf-style and queues it with a title and a kind,
 * and TakePopups hands over what has gathered and empties the queue. The two may run on different
 * threads. The editor belongs to the engine, so the plain pointer to it is good only until
 * TearDown.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "enginetest/headlessengine.h"
#include "systems/editor.h"
#include "testsupport/capture.h"

namespace {

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::CaptureStdout quiet;
        m_engine = std::make_unique<enginetest::HeadlessEngine>();
        m_editor = (*m_engine)->GetSystem<KENG::Editor>().Get();
    }
    void TearDown() override {
        testsupport::CaptureStdout quiet;
        m_engine.reset();
    }
    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
    KENG::Editor* m_editor = nullptr;
};

TEST_F(EditorTest, WarningsAndErrorsHaveTheirKinds) {
    m_editor->PostWarning("New Version", "version %d", 3);
    m_editor->PostError("Fullscreen Set Failed", "While the editor is active, fullscreen can't be set");
    // A null format is allowed and gives an empty text; the popup is still queued.
    m_editor->PostInformation("Empty", nullptr);
    const auto popups = m_editor->TakePopups();
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(popups[0].kind, KENG::Editor::Popup::kWarning);
    EXPECT_EQ(popups[0].kind, 1);
    EXPECT_EQ(popups[0].text, "version 3");
    EXPECT_EQ(popups[1].kind, 2);
    EXPECT_EQ(popups[1].title, "Fullscreen Set Failed");
    EXPECT_EQ(popups[2].kind, 0);
    EXPECT_EQ(popups[2].text, "");
}

TEST_F(EditorTest, PostsFromAnotherThreadWhileTheMainThreadTakesThemOff) {
    constexpr int kPosts = 2000;
    std::atomic<bool> done{false};
    std::thread poster([this, &done] {
        for (int i = 0; i < kPosts; ++i) m_editor->PostWarning("New Version", "%d", i);
        // Set after the last post, so once the main thread sees it, nothing more will be queued.
        done = true;
    });
    std::vector<KENG::Editor::Popup> taken;
    while (!done) {
        for (auto& popup : m_editor->TakePopups()) taken.push_back(std::move(popup));
    }
    poster.join();
    // Posts made between the last look at the queue and the end of the loop are still waiting, and
    // this take collects them.
    for (auto& popup : m_editor->TakePopups()) taken.push_back(std::move(popup));
    // Has to stop the test on a mismatch, because the loop below indexes up to kPosts.
    ASSERT_EQ(taken.size(), static_cast<size_t>(kPosts));
    for (int i = 0; i < kPosts; ++i) EXPECT_EQ(taken[i].text, std::to_string(i)) << "oldest first";
}

TEST_F(EditorTest, SelectionAndInspectionAreStoredAndReturned) {
    KUTL::KelvoPointer<KENG::Entity> entity = (*m_engine)->CreateEntity("Selected");
    EXPECT_EQ(m_editor->SetSelectedEntity(entity).Get(), entity.Get());
    EXPECT_EQ(m_editor->GetSelectedEntity().Get(), entity.Get());
    // An empty pointer is a valid selection and clears the old one.
    EXPECT_EQ(m_editor->SetSelectedEntity(KUTL::KelvoPointer<KENG::Entity>()).Get(), nullptr);
    EXPECT_EQ(m_editor->GetSelectedEntity().Get(), nullptr);
    EXPECT_EQ(m_editor->SetInspectedEntity(entity).Get(), entity.Get());
    EXPECT_EQ(m_editor->m_inspectedEntity.Get(), entity.Get());
    EXPECT_EQ(m_editor->GetSelectedEntity().Get(), nullptr) << "the selection is apart from the inspection";
}

}  // namespace
