/*
 * An OpenGL child window that leaves its drawing to the engine: it answers paint requests, ignores
 * erase requests and reports its size in framebuffer pixels.
 */
#include "viewportcanvas.h"

#include <cmath>

#include <wx/dcclient.h>

namespace KEDT {

namespace {

wxGLAttributes CanvasAttributes() {
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).Stencil(8).EndList();
    return attributes;
}

}  // namespace

ViewportCanvas::ViewportCanvas(wxWindow* parent, long style)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize, style) {
    // Keeps wx from clearing the background before a paint, which would wipe the engine's frame.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ViewportCanvas::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &ViewportCanvas::OnEraseBackground, this);
}

// Scales the client size to pixels and rounds: 160 x 120 at a factor of 1.5 gives 240 x 180.
wxSize ViewportCanvas::GetFramebufferSize() const {
    const wxSize client = GetClientSize();
    const double scale = GetContentScaleFactor();
    return wxSize(static_cast<int>(std::lround(client.x * scale)), static_cast<int>(std::lround(client.y * scale)));
}

// The toolkit wants the paint request answered; the engine draws the frame.
void ViewportCanvas::OnPaint(wxPaintEvent&) { wxPaintDC answered(this); }

void ViewportCanvas::OnEraseBackground(wxEraseEvent&) {}

}  // namespace KEDT
