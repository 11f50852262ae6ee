#pragma once
// Gives an entity health and an optional lifetime. In its first update with
// health at or below 0, or once the lifetime has run out, it dies: it spawns
// the death effect its archetype names ("explosion", "emp"), raises the kill
// signal with an empty controller and has its entity removed at the end of
// the frame. A death happens once; a dead component's later updates do
// nothing.

#include <string>

#include "kelvosignal.h"

#include "engine/component.h"

namespace KENG {

class Controller;

class Destructible : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Lifetime countdown ("Time kill\n" when it runs out), then the death.
    void Update(float dt) override;

    KUTL::Signal<KUTL::KelvoPointer<Destructible>, KUTL::KelvoPointer<Controller>> m_killSignal;
    // Subscribed to by the ship effects; raised by nothing yet.
    KUTL::Signal<KUTL::KelvoPointer<Destructible>, KUTL::KelvoPointer<Controller>, float> m_damageSignal;
    // "explosion", "emp", or anything else for no effect.
    std::string m_effectArchetype;
    float m_health = 100.0f;
    // Seconds left to live; 0 or less for no limit.
    float m_aliveTime = 0.0f;

private:
    // An entity of the archetype's effect at this entity's translation.
    void SpawnEffect();

    bool m_dead = false;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Destructible)

KENG_RUNTIME_INCLUDE_FILE()
