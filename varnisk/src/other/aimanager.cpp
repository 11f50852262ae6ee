#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "other/aimanager.h"

#include "components/transform.h"
#include "game/gamelookup.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* AIAgent::GetMeta() const { return KUTL::MetaOf<AIAgent>(); }

void AIAgent::Initialize() {
    KENG::Agent::Initialize();
    GrandPrix* race = GetGrandPrix(*this).Get();
    AIManager* manager = race ? race->GetAIManager().Get() : nullptr;
    if (manager) manager->Register(KUTL::KelvoPointer<KENG::Agent>(m_self));
}

KMAT::Vector3 AIAgent::GetPosition() const {
    KENG::Transform* transform = GetTransform().Get();
    return transform ? transform->GetTranslation() : KMAT::Vector3();
}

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

// AIAgent registers first: it carries the unit's header list.
template <>
void KUTL::RegisterMeta<VRN::AIAgent>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Agent>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::AIAgent, "AIAgent")

template <>
void KUTL::RegisterMeta<VRN::AIManager>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::AIManager, "AIManager")
