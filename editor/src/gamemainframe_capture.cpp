// The two screenshot buttons: the whole screen, or the viewport's own frame
// as the graphics device presented it, copied onto the clipboard.
#include "gamemainframe.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>

namespace KEDT {

namespace {

void PutOnClipboard(const wxBitmap& bitmap) {
    if (!bitmap.IsOk() || !wxTheClipboard->Open()) return;
    wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
    wxTheClipboard->Close();
}

}  // namespace

void GameMainFrame::OnCaptureWindow(wxCommandEvent& event) {
    event.Skip();
    wxScreenDC screen;
    CaptureToClipboard(screen);
}

void GameMainFrame::OnCaptureGame(wxCommandEvent& event) {
    event.Skip();
    m_frameCapture.Request();
}

void GameMainFrame::CaptureToClipboard(wxDC& source) {
    const wxSize size = source.GetSize();
    if (size.x <= 0 || size.y <= 0) return;
    wxBitmap bitmap(size.x, size.y, wxBITMAP_SCREEN_DEPTH);
    {
        wxMemoryDC copy(bitmap);
        copy.Blit(0, 0, size.x, size.y, &source, 0, 0, wxCOPY, false);
        copy.SelectObject(wxNullBitmap);
    }
    PutOnClipboard(bitmap);
}

void GameMainFrame::PutCapturedFrameOnClipboard() {
    if (std::optional<wxImage> frame = m_frameCapture.Take()) PutOnClipboard(wxBitmap(*frame));
}

}  // namespace KEDT
