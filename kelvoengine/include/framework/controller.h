#pragma once
// Drives one agent. Created by the game's code through the Factory and kept in
// the game's controller map by number.

#include "kelvopointer.h"

#include "engine/engineobject.h"

namespace KENG {

class Agent;
class Game;

class Controller : public EngineObject {
public:
    Controller();
    ~Controller() override;
    KUTL::MetaType* GetMeta() const override;

    // The game of the injector, else null.
    Game* GetGame() const;
    // Drops the agent.
    void ClearAgent();

    KUTL::KelvoPointer<Agent> m_agent;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Controller)

KENG_RUNTIME_INCLUDE_FILE()
