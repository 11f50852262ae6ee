#pragma once
// One queued debug primitive: its kind, its object-to-world transform and
// colour, the frustum of kind 3, and the range of the scene manager's debug
// vertex store that kinds 2 and 4 use (end exclusive). Copies share the
// frustum.

#include "records/color.h"
#include "frustum.h"
#include "kelvopointer.h"
#include "matrix4.h"
#include "device/renderable.h"

namespace KelvoGFX {

class DebugSceneEntity : public Renderable {
public:
    enum Kind { SPHERE = 0, BOX = 1, TRIANGLES = 2, FRUSTUM = 3, LINES = 4 };

    int m_kind = -1;
    KMAT::Matrix4 m_transform;
    Color m_color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    KUTL::KelvoPointer<KMAT::Frustum> m_frustum;
    int m_firstVertex = 0;
    int m_endVertex = 0;
};

}  // namespace KelvoGFX
