/*
 * Shows pop-up messages in a small window whose behaviour is driven by m_state. Update feeds it
 * the time step, the editor, the parent's rectangle and the mouse, and the click handlers pass
 * button presses on to it. The remaining methods carry out the display work: they fill in the
 * title, text, counter and icon, and size, move, show or hide the window. Initialize has to load
 * the icons before ShowIcon can show one.
 */
#include "popupwindow.h"

#include <wx/utils.h>

#include "win32/nativepath.h"

#include "engine/engine.h"

namespace KEDT {

namespace {

constexpr int kWrapWidth = 185;

ScreenRect ScreenRectOf(const wxWindow* window) {
    // Without a parent window the rectangle is all zeros.
    if (!window) return {};
    const wxRect rect = window->GetScreenRect();
    return {rect.x, rect.y, rect.width, rect.height};
}

}  // namespace

PopUpWindow::PopUpWindow(wxWindow* parent)
    : PopUpBase(parent, "PopUp", wxSize(300, 165)), m_state(*this, GetSize().x, GetSize().y) {}

void PopUpWindow::Initialize() {
    // The load order fixes the kinds that ShowIcon takes: 0 information, 1 warning, 2 exclaim, 3
    // save. Clearing first keeps these indices right if the method runs again.
    m_icons.clear();
    for (const char* file : {"..\\..\\Resources\\Editor\\Icons\\b_information.png",
                             "..\\..\\Resources\\Editor\\Icons\\b_warning.png",
                             "..\\..\\Resources\\Editor\\Icons\\b_exclaim.png",
                             "..\\..\\Resources\\Editor\\Icons\\b_save.png"})
        m_icons.emplace_back(win32::ToNativePath(file), wxBITMAP_TYPE_ANY);
}

void PopUpWindow::SetUp() {
    if (KENG::Engine* engine = KENG::g_engine) engine->Inject(m_self);
    if (IsShown()) Hide();
}

void PopUpWindow::Update(float dt) {
    KUTL::KelvoPointer<KENG::Editor> editor = GetSystem<KENG::Editor>();
    const wxPoint mouse = wxGetMousePosition();
    m_state.Update(dt, editor.Get(), ScreenRectOf(GetParent()), mouse.x, mouse.y);
}

void PopUpWindow::SetMinimised(bool minimised) {
    m_minimised = minimised;
    m_state.SetFrameMinimised(minimised);
}

bool PopUpWindow::SetTransparent(wxByte alpha) {
    m_alpha = alpha;
    return PopUpBase::SetTransparent(alpha);
}

void PopUpWindow::OnCloseClicked(wxMouseEvent&) { m_state.Close(); }

void PopUpWindow::OnPreviousClicked(wxMouseEvent&) { m_state.Previous(); }

void PopUpWindow::OnNextClicked(wxMouseEvent&) { m_state.Next(); }

void PopUpWindow::ShowCounter(const std::string& counter) { m_counterText->SetLabel(wxString::FromUTF8(counter)); }

void PopUpWindow::ShowMessage(const std::string& title, const std::string& text) {
    m_titleText->SetLabel(wxString::FromUTF8(title));
    m_messageText->SetLabel(wxString::FromUTF8(text));
    // Wrap breaks the label that is set at this moment, so the new text has to go in first.
    m_messageText->Wrap(kWrapWidth);
    m_popUpPanel->Layout();
}

void PopUpWindow::ShowIcon(int kind) {
    // An unknown kind, or an image that failed to load, leaves the previous icon in place.
    if (kind < 0 || kind >= static_cast<int>(m_icons.size()) || !m_icons[static_cast<size_t>(kind)].IsOk()) return;
    m_iconBitmap->SetBitmap(m_icons[static_cast<size_t>(kind)]);
    m_popUpPanel->Layout();
}

void PopUpWindow::Place(const ScreenRect& rect) {
    // A height of zero or less stands for a closed pop-up, so the window is hidden and keeps its
    // last size and position.
    if (rect.height <= 0) {
        if (IsShown()) Hide();
        return;
    }
    SetSize(wxDefaultCoord, wxDefaultCoord, rect.width, rect.height);
    Move(rect.x, rect.y);
    // Showing without activation leaves the keyboard focus where the user is working.
    if (!IsShown()) ShowWithoutActivating();
}

}  // namespace KEDT
