#pragma once
// The race's registry of AI agents: agents that no controller drives but that
// missiles may target and hit. Entries are never removed; an agent destroyed
// since it registered reads as an empty pointer.

#include <vector>

#include "kelvopointer.h"

#include "components/agent.h"
#include "engine/referenceobject.h"

namespace VRN {

class AIManager : public KENG::ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
    // Appends agent unless the same object is listed; true when appended.
    bool Register(const KUTL::KelvoPointer<KENG::Agent>& agent);
    std::vector<KUTL::KelvoPointer<KENG::Agent>> GetAgents() const { return m_agents; }

    std::vector<KUTL::KelvoPointer<KENG::Agent>> m_agents;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::AIManager)

KENG_RUNTIME_INCLUDE_FILE()
