#include "components/destructible.h"

#include "engine/engine.h"
#include "framework/controller.h"

namespace KENG {

KUTL::MetaType* Destructible::GetMeta() const { return KUTL::MetaOf<Destructible>(); }

void Destructible::Update(float dt) {
    (void)dt;
    if (m_dead || m_health > 0.0f) return;
    m_dead = true;
    KUTL::KelvoPointer<Destructible> self = m_self;
    m_killSignal.Invoke(self, KUTL::KelvoPointer<Controller>());
    Entity* owner = GetOwner().Get();
    Engine* engine = GetEngine();
    if (owner && engine) engine->RemoveEntity(owner->m_name);
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Destructible>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Destructible, m_health);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Destructible, "Destructible")
