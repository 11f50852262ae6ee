#pragma once
// What the gizmos reach of the main frame: the editor camera the pick ray goes
// through, the unsaved-changes mark and the command queue a drag is recorded
// on. The frame implements it; tests give their own.

#include "kelvopointer.h"

namespace KelvoGFX {
class iCamera;
}

namespace KEDT {

class CommandQueue;

class GizmoHost {
public:
    virtual ~GizmoHost() = default;
    virtual KUTL::KelvoPointer<KelvoGFX::iCamera> GetCamera() const = 0;
    virtual void MarkDirty() = 0;
    virtual CommandQueue& GetCommandQueue() = 0;
};

}  // namespace KEDT
