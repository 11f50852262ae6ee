/*
 * Creates an audio listener and moves it with the entity's transform, with +y as forward and +z as
 * up, the same local axes that Camera::PostUpdate uses.
 */
#include "components/listener.h"

#include "components/transform.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/audio.h"

namespace KENG {

KUTL::MetaType* Listener::GetMeta() const { return KUTL::MetaOf<Listener>(); }

void Listener::Initialize() {
    if (KAUD::System* system = Audio::SystemOf(*this)) system->CreateListener(&m_listener);
}

void Listener::PostUpdate(float) {
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (!m_listener || !transform) return;
    const KMAT::Quaternion& rotation = transform->GetRotation();
    m_listener->SetPosition(transform->GetTranslation());
    // Turned by the rotation alone, so the entity's scale does not change the length of either
    // direction.
    m_listener->SetForward(rotation.Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f)));
    m_listener->SetUp(rotation.Rotate(KMAT::Vector3(0.0f, 0.0f, 1.0f)));
}

void Listener::Shutdown() {
    if (KAUD::System* system = Audio::SystemOf(*this)) system->RemoveListener(m_listener);
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Listener>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Listener, m_listener);
    // Must come after the member is registered, as it is looked up by name. The pointer is valid
    // only in the running process.
    meta.FindMember("m_listener")->m_serializable = false;
}
KENG_REGISTER_ENGINE_TYPE(KENG::Listener, "Listener")
