/*
 * Keeps a list of messages and slides a pop-up up from the frame's bottom right corner to show one
 * at a time, reaching the window only through the view. A new message selects itself and restarts
 * the timer. Update must be called repeatedly, as it collects the editor's pop-ups, refreshes the
 * text and moves the height by one step. A positive timer means grow, then count down; otherwise
 * the pop-up shrinks and the list is emptied.
 */
#include "popupstate.h"

#include <cstdarg>
#include <cstdio>

namespace KEDT {

PopUpState::PopUpState(PopUpView& view, int fullWidth, int fullHeight, int margin)
    : m_view(view), m_margin(margin), m_fullWidth(fullWidth), m_fullHeight(fullHeight) {
    m_rect.width = fullWidth;
}

void PopUpState::AddMessage(int kind, const std::string& title, const std::string& text) {
    m_messages.push_back(PopUpMessage{kind, title, text});
    m_currentIndex = static_cast<int>(m_messages.size()) - 1;
    m_timer = kShowSeconds;
    m_needsRefresh = true;
    Refresh();
}

// Text beyond kMaxText characters is cut. A null format leaves the zeroed buffer, hence an empty
// message.
void PopUpState::Post(int kind, const char* title, const char* format, va_list arguments) {
    char buffer[kMaxText + 1] = {};
    if (format) std::vsnprintf(buffer, sizeof buffer, format, arguments);
    AddMessage(kind, title ? title : "", buffer);
}

#define KEDT_POPUP_POST(Name, kind)                                      \
    void PopUpState::Name(const char* title, const char* format, ...) {  \
        va_list arguments;                                               \
        va_start(arguments, format);                                     \
        Post(kind, title, format, arguments);                            \
        va_end(arguments);                                               \
    }
KEDT_POPUP_POST(PostWarning, PopUpMessage::kWarning)
KEDT_POPUP_POST(PostError, PopUpMessage::kError)
KEDT_POPUP_POST(PostSaved, PopUpMessage::kSaved)
#undef KEDT_POPUP_POST

void PopUpState::Update(float dt, KENG::Editor* editor, const ScreenRect& frame, int mouseX, int mouseY) {
    if (editor)
        for (const KENG::Editor::Popup& popup : editor->TakePopups()) AddMessage(popup.kind, popup.title, popup.text);
    Refresh();
    Animate(dt, frame, mouseX, mouseY);
}

void PopUpState::Refresh() {
    if (!m_needsRefresh) return;
    m_needsRefresh = false;
    // Animate empties the list without resetting the index, so a stale index has to be caught
    // here.
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_messages.size())) return;
    const PopUpMessage& message = m_messages[static_cast<std::size_t>(m_currentIndex)];
    m_view.ShowCounter("(" + std::to_string(m_currentIndex + 1) + " of " + std::to_string(m_messages.size()) + ")");
    m_view.ShowMessage(message.title, message.text);
    if (message.kind != m_shownKind) {
        m_shownKind = message.kind;
        m_view.ShowIcon(message.kind);
    }
}

// Time runs down only at full height, so sliding in doesn't shorten the display.
void PopUpState::Animate(float dt, const ScreenRect& frame, int mouseX, int mouseY) {
    int height = m_height;
    if (m_timer > 0.0f) {
        if (height < m_fullHeight)
            height = height + kStep < m_fullHeight ? height + kStep : m_fullHeight;
        else
            m_timer -= dt;
    }
    // Tested again after the countdown, so the call that uses up the timer already takes the first
    // shrinking step.
    if (m_timer <= 0.0f) {
        if (height > 0)
            height = height > kStep ? height - kStep : 0;
        else
            m_messages.clear();
    }
    // Right and bottom edges one margin inside the frame's.
    ScreenRect rect;
    rect.width = m_fullWidth;
    rect.height = height;
    // With frame.x 0, frame width 800, margin 10 and pop-up width 200, x is 590 and the right edge
    // 790.
    rect.x = frame.x + frame.width - 1 - m_margin - m_fullWidth + 1;
    rect.y = frame.y + frame.height - 1 - m_margin - height + 1;
    // Hovering also rescues a shrinking pop-up: the next call grows it again.
    if (rect.Contains(mouseX, mouseY)) m_timer = kShowSeconds;
    if (m_frameMinimised && m_timer > 0.0f) m_timer = kShowSeconds;
    m_height = height;
    Place(rect);
}

// The view hears only of real changes, except that the first placement is passed on regardless.
void PopUpState::Place(const ScreenRect& rect) {
    const bool changed = !m_placed || rect.x != m_rect.x || rect.y != m_rect.y || rect.width != m_rect.width ||
                         rect.height != m_rect.height;
    m_rect = rect;
    m_placed = true;
    if (changed) m_view.Place(rect);
}

// Moves the top down by the old height, so the bottom edge stays put: y 490 with height 100
// becomes y 590 with height 0. Messages remain until the next Animate clears them, unless a new
// one restarts the timer first.
void PopUpState::Close() {
    m_timer = 0.0f;
    m_height = 0;
    ScreenRect rect = m_rect;
    rect.y += rect.height;
    rect.height = 0;
    Place(rect);
}

// The upper test rejects a stale index left after the list was emptied. The view changes at the
// next Refresh.
void PopUpState::Previous() {
    if (m_currentIndex - 1 < 0 || m_currentIndex - 1 >= static_cast<int>(m_messages.size())) return;
    --m_currentIndex;
    m_needsRefresh = true;
}

void PopUpState::Next() {
    if (m_currentIndex + 1 >= static_cast<int>(m_messages.size())) return;
    ++m_currentIndex;
    m_needsRefresh = true;
}

}  // namespace KEDT
