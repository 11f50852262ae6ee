#pragma once
// The pop-up's messages and its slide in and out, apart from its window: the
// window implements PopUpView and calls Update once per editor tick.
//
// Hidden (height 0, no messages) -> growing (11 pixels a tick) -> shown (the
// timer counts down from 4 s, held while the pointer rests on the window or
// the main frame is minimised) -> shrinking (11 pixels a tick) -> hidden, when
// the messages are deleted. The height is kept here: the window is hidden at
// height 0 and shown again as it grows, because a top-level window cannot be
// sized to a height of 0.

#include <string>
#include <vector>

#include "systems/editor.h"

namespace KEDT {

struct PopUpMessage {
    enum Kind { kInformation = 0, kWarning = 1, kError = 2, kSaved = 3, kNone = 4 };
    int kind = kInformation;
    std::string title;
    std::string text;
};

// A rectangle in screen pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// What the state machine changes on its window.
class PopUpView {
public:
    virtual ~PopUpView() = default;
    virtual void ShowCounter(const std::string& counter) = 0;
    // The text is wrapped by the window.
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
    // Only when the kind differs from the one shown.
    virtual void ShowIcon(int kind) = 0;
    // Size and screen position; a height of 0 hides the window, any other
    // height shows it.
    virtual void Place(const ScreenRect& rect) = 0;
};

class PopUpState {
public:
    static constexpr float kShowSeconds = 4.0f;
    static constexpr int kStep = 11;
    // Texts of the pop-up's own posts hold at most this many characters.
    static constexpr std::size_t kMaxText = 254;

    explicit PopUpState(PopUpView& view, int fullWidth = 300, int fullHeight = 165, int margin = 5);

    // Appends the message, makes it current, restarts the timer and shows
    // its texts at once.
    void AddMessage(int kind, const std::string& title, const std::string& text);
    // printf-style texts cut to 254 characters: a warning, an error, and the
    // "saved" kind, which only the pop-up has.
    void PostWarning(const char* title, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void PostError(const char* title, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void PostSaved(const char* title, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // One tick: the messages of the engine's Editor system (may be null)
    // taken off its queue, each made current; the texts refreshed; then the
    // slide with dt. frame is the main frame's screen rectangle, (mouseX,
    // mouseY) the pointer's screen position.
    void Update(float dt, KENG::Editor* editor, const ScreenRect& frame, int mouseX, int mouseY);

    // Timer and height 0 at once (the window hides); the next tick deletes
    // the messages.
    void Close();
    // Page to the previous or next message when there is one; the timer
    // keeps running.
    void Previous();
    void Next();
    void SetFrameMinimised(bool minimised) { m_frameMinimised = minimised; }

    float GetTimer() const { return m_timer; }
    int GetHeight() const { return m_height; }
    int GetCurrentIndex() const { return m_currentIndex; }
    int GetShownKind() const { return m_shownKind; }
    const std::vector<PopUpMessage>& GetMessages() const { return m_messages; }
    // The window's rectangle as last placed.
    const ScreenRect& GetRect() const { return m_rect; }

private:
    void Post(int kind, const char* title, const char* format, va_list arguments) __attribute__((format(printf, 4, 0)));
    void Refresh();
    void Animate(float dt, const ScreenRect& frame, int mouseX, int mouseY);
    void Place(const ScreenRect& rect);

    PopUpView& m_view;
    float m_timer = 0.0f;
    int m_margin;
    int m_fullWidth;
    int m_fullHeight;
    int m_height = 0;
    int m_currentIndex = 0;
    bool m_needsRefresh = false;
    bool m_frameMinimised = false;
    std::vector<PopUpMessage> m_messages;
    int m_shownKind = PopUpMessage::kNone;
    ScreenRect m_rect;
    bool m_placed = false;
};

}  // namespace KEDT
