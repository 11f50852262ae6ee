#include "kelvoeditor.h"

// The main frame does not exist yet: the application ends at once.
bool KelvoEditor::OnInit() { return false; }
