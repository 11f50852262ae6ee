#pragma once
// Gives an entity health; at or below 0 it dies in its next update: the kill
// signal is raised and its entity removed.

#include "kelvosignal.h"

#include "engine/component.h"

namespace KENG {

class Controller;

class Destructible : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    void Update(float dt) override;

    KUTL::Signal<KUTL::KelvoPointer<Destructible>, KUTL::KelvoPointer<Controller>> m_killSignal;
    float m_health = 100.0f;

private:
    bool m_dead = false;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Destructible)

KENG_RUNTIME_INCLUDE_FILE()
