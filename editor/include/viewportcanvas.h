#pragma once
// The editor's game viewport: a GL canvas the engine renders into. It paints
// nothing itself (its background is left to the paint handler, which is
// empty), so the toolkit never draws over the engine's frame. The GL context
// is made later, once the canvas has its native window.

#include <wx/glcanvas.h>

namespace KEDT {

class ViewportCanvas : public wxGLCanvas {
public:
    ViewportCanvas(wxWindow* parent, long style);

    // The canvas's frame-buffer size: its client size times the content
    // scale of its screen.
    wxSize GetFramebufferSize() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
};

}  // namespace KEDT
