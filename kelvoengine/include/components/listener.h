#pragma once
// The ear of the 3D sound at its entity: an audio listener placed at the
// entity's translation, facing its local +Y with its local +Z up.

#include "engine/component.h"
#include "kaud/listener.h"

namespace KENG {

class Listener : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    void Initialize() override;
    void PostUpdate(float dt) override;
    void Shutdown() override;

    KUTL::KelvoPointer<KAUD::Listener> m_listener;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Listener)

KENG_RUNTIME_INCLUDE_FILE()
