#pragma once
// Prints each collision callback its entity receives, one line per call:
// "<entity>: OnCollisionEnter <other entity> at (x, y, z), closing speed s".

#include "engine/collisioninfo.h"
#include "engine/component.h"

namespace sandbox {

class CollisionPrinter : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    void OnCollisionEnter(const KENG::CollisionInfo& info) override;
    void OnCollisionStay(const KENG::CollisionInfo& info) override;
    void OnCollisionExit(const KENG::CollisionInfo& info) override;

private:
    void Print(const char* callback, const KENG::CollisionInfo& info) const;
};

}  // namespace sandbox

KUTL_DECLARE_META(sandbox::CollisionPrinter)

KENG_RUNTIME_INCLUDE_FILE()
