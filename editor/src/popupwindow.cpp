#include "popupwindow.h"

namespace KEDT {

PopUpWindow::PopUpWindow(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
              wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE) {}

bool PopUpWindow::SetTransparent(wxByte alpha) {
    m_alpha = alpha;
    return wxFrame::SetTransparent(alpha);
}

}  // namespace KEDT
