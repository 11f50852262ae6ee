/*
 * Kills an entity when its health runs out or its timer ends, and leaves a short-lived effect in
 * its place. Update decides on the death, spawns the effect, fires the kill signal and then has
 * the engine remove the owner. The effect entity carries a Destructible of its own, whose timer
 * removes it along the same path.
 */
#include "components/destructible.h"

#include <cstdio>
#include <initializer_list>

#include "kaud/emitter.h"

#include "components/emitter.h"
#include "components/particlesystem.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "framework/controller.h"

namespace KENG {

namespace {

struct DeathEffect {
    const char* archetype;
    const char* effectFile;
    float lifetime;
    std::initializer_list<const char*> sounds;
};

// The sound lists refer to arrays that live as long as this table, so it has to keep static
// storage.
const DeathEffect kDeathEffects[] = {
    {"explosion", "ParticleEffects\\Explosion_Vavazezi.pfx", 4.0f, {"sfx_ship/sfx_ship_explosion"}},
    {"emp",
     "ParticleEffects\\Vavazezi_EMP.pfx",
     3.0f,
     {"sfx_ship/sfx_ship_missile_explosion_close", "sfx_ship/sfx_ship_missile_explosion_far"}},
};

}  // namespace

KUTL::MetaType* Destructible::GetMeta() const { return KUTL::MetaOf<Destructible>(); }

void Destructible::Update(float dt) {
    if (m_dead) return;
    if (m_health > 0.0f) {
        // A time of 0 or less at the start means no timer. A running one kills on reaching 0 or
        // passing it: 0.05 with dt 0.1 becomes -0.05.
        if (m_aliveTime <= 0.0f) return;
        m_aliveTime -= dt;
        if (m_aliveTime > 0.0f) return;
        std::printf("Time kill\n");
    }
    // Set before the effect and the signal, so that an Update reached from a signal handler
    // returns at once.
    m_dead = true;
    SpawnEffect();
    KUTL::KelvoPointer<Destructible> self = m_self;
    m_killSignal.Invoke(self, KUTL::KelvoPointer<Controller>());
    Entity* owner = GetOwner().Get();
    Engine* engine = GetEngine();
    // Removal goes by name, so it relies on entity names being unique.
    if (owner && engine) engine->RemoveEntity(owner->m_name);
}

void Destructible::SpawnEffect() {
    const DeathEffect* effect = nullptr;
    for (const DeathEffect& candidate : kDeathEffects)
        if (m_effectArchetype == candidate.archetype) effect = &candidate;
    Engine* engine = GetEngine();
    // An archetype that is not in the table gives a death without an effect.
    if (!effect || !engine) return;

    KUTL::KelvoPointer<Entity> entity = engine->CreateEntity(MakeUniqueEntityName("UniqueName_"));
    if (!entity.Get()) return;
    // Placed first, so that the sound starts where the effect plays.
    KUTL::KelvoPointer<Transform> from = GetTransform();
    KUTL::KelvoPointer<Transform> to = entity->GetTransform();
    if (from.Get() && to.Get()) to->SetTranslation(from->GetTranslation());
    if (KUTL::KelvoPointer<ParticleSystem> particles = entity->AddComponent<ParticleSystem>(); particles.Get())
        particles->LoadEffect(effect->effectFile);
    // Only the time is set. The health keeps its default, which must be above 0 for the timer to
    // count at all.
    if (KUTL::KelvoPointer<Destructible> lifetime = entity->AddComponent<Destructible>(); lifetime.Get())
        lifetime->m_aliveTime = effect->lifetime;
    // The inner emitter is made in Emitter::Initialize and is missing without an audio system; the
    // effect then plays without sound.
    if (KUTL::KelvoPointer<Emitter> emitter = entity->AddComponent<Emitter>(); emitter.Get() && emitter->m_emitter) {
        for (const char* sound : effect->sounds) emitter->m_emitter->PlayEvent(sound, 1.0f, false);
    }
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Destructible>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Destructible, m_effectArchetype);
    KUTL_META_MEMBER(meta, KENG::Destructible, m_health);
    KUTL_META_MEMBER(meta, KENG::Destructible, m_aliveTime);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Destructible, "Destructible")
