#include "components/body.h"

#include "components/transform.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Body::GetMeta() const { return KUTL::MetaOf<Body>(); }

void Body::SetPosition(const KMAT::Vector3& position) {
    m_position = position;
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (transform.Get()) transform->StoreTranslation(position);
}

void Body::SetOrientation(const KMAT::Quaternion& orientation) {
    m_orientation = orientation;
    m_orientation.Normalize();
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (transform.Get()) transform->StoreRotation(orientation);
}

void Body::SetShape(const std::string& shapeName) { m_shapeName = shapeName; }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Body>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Body, m_shapeName);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Body, "Body")
