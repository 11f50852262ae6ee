#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "other/aimanager.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* AIManager::GetMeta() const { return KUTL::MetaOf<AIManager>(); }

bool AIManager::Register(const KUTL::KelvoPointer<KENG::Agent>& agent) {
    // Pointers match only when both reach the same object: an empty pointer
    // is never taken for a listed entry whose agent is gone.
    if (agent.Get())
        for (const KUTL::KelvoPointer<KENG::Agent>& listed : m_agents)
            if (listed.Get() == agent.Get()) return false;
    m_agents.push_back(agent);
    return true;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::AIManager>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::AIManager, "AIManager")
