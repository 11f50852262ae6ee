#pragma once
// The race's AI agents: entities that no controller drives but that missiles
// may target and hit, and the race's registry of them. Registry entries are
// never removed; an agent destroyed since it registered reads as an empty
// pointer, and every user skips such entries.

#include <vector>

#include "kelvopointer.h"
#include "vector3.h"

#include "components/agent.h"
#include "engine/referenceobject.h"

namespace VRN {

class AIAgent : public KENG::Agent {
public:
    KUTL::MetaType* GetMeta() const override;
    // Registers with the AI manager of the current race; nothing in another
    // game mode.
    void Initialize() override;

    // The point missiles aim at: the entity's translation.
    virtual KMAT::Vector3 GetPosition() const;
    // A missile exploded near it; nothing for a plain agent.
    virtual void Hit() {}
};

class AIManager : public KENG::ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
    // Appends agent unless the same object is listed; true when appended.
    bool Register(const KUTL::KelvoPointer<KENG::Agent>& agent);
    std::vector<KUTL::KelvoPointer<KENG::Agent>> GetAgents() const { return m_agents; }

    std::vector<KUTL::KelvoPointer<KENG::Agent>> m_agents;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::AIAgent)
KUTL_DECLARE_META(VRN::AIManager)

KENG_RUNTIME_INCLUDE_FILE()
