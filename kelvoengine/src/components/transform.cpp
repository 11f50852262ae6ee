/*
 * Holds an entity's translation, rotation and scale and tells listeners when they change. With a
 * Body, SetTranslation and SetRotation pass the value to it; without one they use the Store
 * methods, which write the field and raise a dirty flag. PreUpdate turns the collected changes
 * into one round of signals, so listeners hear of a change there and not at the setter call.
 */
#include "components/transform.h"

#include <limits>

#include "components/body.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Transform::GetMeta() const { return KUTL::MetaOf<Transform>(); }

void Transform::PreUpdate(float dt) {
    (void)dt;
    // The flag catches a value that moved and came back, such as 1 to 2 to 1; the comparison
    // catches a field written without a setter.
    const bool translationChanged = m_translationDirty || m_translation != m_previousTranslation;
    const bool rotationChanged = m_rotationDirty || m_rotation != m_previousRotation;
    const bool scaleChanged = m_scaleDirty || m_scale != m_previousScale;
    if (translationChanged || rotationChanged || scaleChanged) m_changedSignal.Invoke();
    if (translationChanged) m_translationChangedSignal.Invoke();
    if (rotationChanged) m_rotationChangedSignal.Invoke();
    if (scaleChanged) m_scaleChangedSignal.Invoke();
    // Comes after the signals, so a change made by a listener during them counts as already
    // reported and raises no signal next time.
    m_translationDirty = m_scaleDirty = m_rotationDirty = false;
    m_previousTranslation = m_translation;
    m_previousScale = m_scale;
    m_previousRotation = m_rotation;
}

void Transform::SetTranslation(const KMAT::Vector3& translation) {
    KUTL::KelvoPointer<Body> body = GetBody();
    if (body.Get())
        body->SetPosition(translation);
    else
        StoreTranslation(translation);
}

void Transform::SetRotation(const KMAT::Quaternion& rotation) {
    KUTL::KelvoPointer<Body> body = GetBody();
    if (body.Get())
        body->SetOrientation(rotation);
    else
        StoreRotation(rotation);
}

void Transform::SetRotationFromDirections(const KMAT::Vector3& up, const KMAT::Vector3& forward) {
    KMAT::Vector3 u = up;
    KMAT::Vector3 f = forward;
    KMAT::Quaternion rotation;
    // Works on local copies, so the caller's vectors stay as they were.
    rotation.FromAxes(u, f, true);
    SetRotation(rotation);
}

void Transform::SetScale(const KMAT::Vector3& scale) {
    // Scale is not passed to a body, and setting an equal value raises no flag.
    if (scale != m_scale) {
        m_scale = scale;
        m_scaleDirty = true;
    }
}

void Transform::StoreTranslation(const KMAT::Vector3& translation) {
    if (translation != m_translation) {
        m_translation = translation;
        m_translationDirty = true;
    }
}

void Transform::StoreRotation(const KMAT::Quaternion& rotation) {
    if (rotation != m_rotation) {
        m_rotation = rotation;
        m_rotationDirty = true;
    }
}

KMAT::Matrix4 Transform::GetMatrix() const {
    // Built from this transform's own three fields; m_parent plays no part.
    return KMAT::Matrix4::Translation(m_translation.x, m_translation.y, m_translation.z) * m_rotation.ToMatrix() *
           KMAT::Matrix4::Scale(m_scale.x, m_scale.y, m_scale.z);
}

float Transform::DistanceTo(KUTL::KelvoPointer<Transform> other) const {
    const Transform* to = other.Get();
    // Infinity makes a missing transform lose a search for the nearest one. Otherwise (0, 0, 0) to
    // (3, 4, 0) gives 5.
    if (!to) return std::numeric_limits<float>::infinity();
    return (to->m_translation - m_translation).Length();
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Transform>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    // Pointers: registered, written and read as nothing.
    KUTL_META_MEMBER(meta, KENG::Transform, m_parent);
    KUTL_META_MEMBER(meta, KENG::Transform, m_children);
    KUTL_META_MEMBER(meta, KENG::Transform, m_translation);
    KUTL_META_MEMBER(meta, KENG::Transform, m_scale);
    KUTL_META_MEMBER(meta, KENG::Transform, m_rotation);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Transform, "Transform")
