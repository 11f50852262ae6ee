/*
 * Drives the pop-up's state machine tick by tick with a fake window and an engine message queue,
 * and no real window or clock. Posted messages are taken off the queue by Update, which grows the
 * window, counts down while it is fully open, shrinks it and deletes the list one tick after it
 * has closed. The view receives the results, so the tests compare its text, icon and rectangle
 * with the state's own height, timer and messages. Next, Previous and Close act between ticks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popupstate.h"

#include "engine/entity.h"

namespace {

// Messages as the engine's Editor system posts them.
struct Post {
    // 0 is information, 1 a warning and 2 an error, as Tick sends them. The state's own saved
    // messages have the further kind 3.
    int kind;
    std::string title;
};
using Posts = std::vector<Post>;

// The pop-up window as the state machine leaves it.
struct FakeView : KEDT::PopUpView {
    void ShowCounter(const std::string& text) override { counter = text; }
    void ShowMessage(const std::string& t, const std::string& m) override {
        title = t;
        text = m;
    }
    // Every call is kept, so a test can see an icon set again without need, which the last value
    // alone would hide.
    void ShowIcon(int kind) override { icons.push_back(kind); }
    void Place(const KEDT::ScreenRect& r) override {
        rect = r;
        // The window counts as visible by its height alone, so hiding it means placing it with
        // height 0.
        visible = r.height > 0;
    }
    std::string counter;
    std::string title;
    std::string text;
    std::vector<int> icons;
    KEDT::ScreenRect rect;
    bool visible = false;
};

class PopUpStateTest : public ::testing::Test {
protected:
    // One tick with the pointer far away.
    void Tick(float dt = 0.5f, const Posts& posts = {}) {
        for (const Post& post : posts) {
            const std::string text = post.title + " text";
            if (post.kind == 0) m_editor.PostInformation(post.title.c_str(), "%s", text.c_str());
            if (post.kind == 1) m_editor.PostWarning(post.title.c_str(), "%s", text.c_str());
            if (post.kind == 2) m_editor.PostError(post.title.c_str(), "%s", text.c_str());
        }
        m_state.Update(dt, &m_editor, m_frame, m_mouseX, m_mouseY);
        // TakePopups empties the queue as it reads it, so this also keeps a message left behind
        // from reaching the next tick.
        EXPECT_TRUE(m_editor.TakePopups().empty());  // taken off the queue
    }
    static Post Message(int kind, const std::string& title) { return {kind, title}; }

    KENG::Editor m_editor;
    FakeView m_view;
    KEDT::PopUpState m_state{m_view};
    KEDT::ScreenRect m_frame{100, 50, 1250, 600};
    int m_mouseX = -1000;
    int m_mouseY = -1000;
};

TEST_F(PopUpStateTest, OneMessageGrowsHoldsFourSecondsShrinksAndIsThenDeleted) {
    Tick(0.5f, {Message(0, "Loaded")});
    EXPECT_EQ(m_view.counter, "(1 of 1)");
    EXPECT_EQ(m_view.title, "Loaded");
    EXPECT_EQ(m_view.text, "Loaded text");
    // Growth starts in the tick that brings the message: 11 pixels a tick, so 15 ticks reach the
    // full 165.
    EXPECT_EQ(m_state.GetHeight(), 11);
    EXPECT_TRUE(m_view.visible);
    for (int tick = 2; tick <= 15; ++tick) Tick();
    EXPECT_EQ(m_state.GetHeight(), 165);
    EXPECT_FLOAT_EQ(m_state.GetTimer(), 4.0f);  // not counted while growing
    // Right and bottom edges 5 pixels inside the frame's last pixel.
    EXPECT_EQ(m_view.rect.x + m_view.rect.width - 1, 100 + 1250 - 1 - 5);
    EXPECT_EQ(m_view.rect.y + m_view.rect.height - 1, 50 + 600 - 1 - 5);
    EXPECT_EQ(m_view.rect.width, 300);

    for (int tick = 0; tick < 7; ++tick) Tick();  // 3.5 s of the 4
    EXPECT_EQ(m_state.GetHeight(), 165);
    // The eighth half second uses up the 4 seconds, and the same tick already takes the first 11
    // pixels off: 165 - 11 = 154.
    Tick();
    EXPECT_EQ(m_state.GetHeight(), 154);
    // 14 * 11 = 154, so these ticks end at exactly 0.
    for (int tick = 0; tick < 14; ++tick) Tick();
    EXPECT_EQ(m_state.GetHeight(), 0);
    EXPECT_FALSE(m_view.visible);  // hidden at height 0, never left at 1 pixel
    // The message outlives the window by one tick; closing and deleting are separate steps.
    EXPECT_EQ(m_state.GetMessages().size(), 1u);
    Tick();
    EXPECT_TRUE(m_state.GetMessages().empty());

    // The next message starts a new list.
    Tick(0.5f, {Message(1, "Again")});
    EXPECT_EQ(m_view.counter, "(1 of 1)");
    EXPECT_TRUE(m_view.visible);
}

TEST_F(PopUpStateTest, PagesThroughMessagesOfOneTickWithinBounds) {
    Tick(0.5f, {Message(0, "First"), Message(1, "Second"), Message(2, "Third")});
    // The newest message is shown first. The counter starts at 1 while GetCurrentIndex starts at
    // 0.
    EXPECT_EQ(m_view.counter, "(3 of 3)");
    EXPECT_EQ(m_view.title, "Third");
    m_state.Next();  // already the last
    Tick();
    EXPECT_EQ(m_view.counter, "(3 of 3)");
    m_state.Previous();
    Tick();
    EXPECT_EQ(m_view.counter, "(2 of 3)");
    EXPECT_EQ(m_view.title, "Second");
    m_state.Previous();
    m_state.Previous();  // already the first
    Tick();
    EXPECT_EQ(m_view.counter, "(1 of 3)");
    EXPECT_EQ(m_state.GetCurrentIndex(), 0);
    m_state.Next();
    Tick();
    EXPECT_EQ(m_view.counter, "(2 of 3)");
}

TEST_F(PopUpStateTest, PointerOnTheWindowOrAMinimisedFrameHoldsTheTimer) {
    Tick(0.5f, {Message(0, "Held")});
    // Together with the posting tick these make 15, so the window is fully open and its rectangle
    // is final before the pointer is placed inside it.
    for (int tick = 0; tick < 14; ++tick) Tick();
    m_mouseX = m_view.rect.x + 10;
    m_mouseY = m_view.rect.y + 10;
    for (int tick = 0; tick < 40; ++tick) Tick();  // 20 s
    EXPECT_EQ(m_state.GetHeight(), 165);
    EXPECT_FLOAT_EQ(m_state.GetTimer(), 4.0f);

    m_mouseX = m_mouseY = -1000;
    m_state.SetFrameMinimised(true);
    for (int tick = 0; tick < 40; ++tick) Tick();
    EXPECT_EQ(m_state.GetHeight(), 165);
    m_state.SetFrameMinimised(false);
    // It takes the full 8 ticks of 0.5 s to start shrinking, so neither the pointer nor the
    // minimised frame used up any of the 4 seconds.
    for (int tick = 0; tick < 8; ++tick) Tick();
    EXPECT_EQ(m_state.GetHeight(), 154);
}

TEST_F(PopUpStateTest, CloseWhileGrowingHidesAtOnceAndTheNextTickDeletesTheMessages) {
    Tick(0.5f, {Message(0, "Gone")});
    Tick();
    Tick();
    ASSERT_EQ(m_state.GetHeight(), 33);
    m_state.Close();
    EXPECT_EQ(m_state.GetHeight(), 0);
    EXPECT_FALSE(m_view.visible);
    // The tick after closing deletes the list; if the message survived it, the window would start
    // to grow again.
    Tick();
    EXPECT_TRUE(m_state.GetMessages().empty());
    EXPECT_FALSE(m_view.visible);
}

TEST_F(PopUpStateTest, IconChangesOnlyWithTheKind) {
    Tick(0.5f, {Message(0, "a"), Message(0, "b")});
    EXPECT_EQ(m_view.icons, (std::vector<int>{0}));
    m_state.PostSaved("Saved", "The current level '%s' saved successfully!", "Canyon");
    // The state's own posts reach the view at once, without a tick, unlike those that come through
    // the editor's queue.
    EXPECT_EQ(m_view.text, "The current level 'Canyon' saved successfully!");
    m_state.PostWarning("w", "%d", 1);
    m_state.PostWarning("w", "%d", 2);
    m_state.Previous();
    m_state.Previous();  // back to the saved one
    Tick();
    // Information once for two messages, saved, warning once for two, and saved again. Going back
    // passes the first warning, which has the icon already shown and so adds no entry.
    EXPECT_EQ(m_view.icons, (std::vector<int>{0, 3, 1, 3}));
}

TEST_F(PopUpStateTest, OwnPostsAreCutTo254Characters) {
    const std::string longText(300, 'x');
    m_state.PostWarning("Long", "%s", longText.c_str());
    EXPECT_EQ(m_view.text, longText.substr(0, 254));
    // The cut applies to the formatted text: 300 letters and the exclamation mark make 301
    // characters, and the end is dropped.
    m_state.PostError("Long", "%s!", longText.c_str());
    EXPECT_EQ(m_state.GetMessages().back().text.size(), 254u);
    EXPECT_EQ(m_state.GetMessages().back().kind, KEDT::PopUpMessage::kError);
}

}  // namespace
