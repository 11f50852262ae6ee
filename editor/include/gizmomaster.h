#pragma once
// The move, rotate and scale handles drawn on the selection. Holds what the
// main frame calls; the handles themselves are not built yet.

#include <vector>

#include "kelvopointer.h"

namespace KENG {
class Entity;
}

namespace KEDT {

class GizmoMaster {
public:
    // Once the graphics device exists.
    void Initialize() {}
    void UpdateWithSelection(float dt, const std::vector<KUTL::KelvoPointer<KENG::Entity>>& selection) {
        (void)dt;
        (void)selection;
    }
};

}  // namespace KEDT
