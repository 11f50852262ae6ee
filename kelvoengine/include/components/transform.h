#pragma once
// Places an entity in the world: translation, scale and rotation, with the
// matrix T x R x S. Records which values changed and reports them in its
// PreUpdate: the changed signal once for any change, then one signal per value.

#include <vector>

#include "matrix4.h"
#include "quaternion.h"
#include "kelvosignal.h"
#include "vector3.h"

#include "engine/component.h"

namespace KENG {

class Transform : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    void PreUpdate(float dt) override;

    const KMAT::Vector3& GetTranslation() const { return m_translation; }
    const KMAT::Vector3& GetScale() const { return m_scale; }
    const KMAT::Quaternion& GetRotation() const { return m_rotation; }

    // Through Body::SetPosition when the entity has a Body; otherwise stored
    // (and marked) when it differs.
    void SetTranslation(const KMAT::Vector3& translation);
    // Through Body::SetOrientation when the entity has a Body; otherwise
    // stored (and marked) when it is not equal.
    void SetRotation(const KMAT::Quaternion& rotation);
    // Local +Y along up, local +Z along forward (re-orthogonalized keeping up).
    void SetRotationFromDirections(const KMAT::Vector3& up, const KMAT::Vector3& forward);
    void SetScale(const KMAT::Vector3& scale);

    // Stored without the Body path; used by the Body itself.
    void StoreTranslation(const KMAT::Vector3& translation);
    void StoreRotation(const KMAT::Quaternion& rotation);

    KMAT::Matrix4 GetMatrix() const;
    // Distance between the two translations; +infinity for an empty pointer.
    float DistanceTo(KUTL::KelvoPointer<Transform> other) const;

    KUTL::Signal<> m_changedSignal;
    KUTL::Signal<> m_translationChangedSignal;
    KUTL::Signal<> m_rotationChangedSignal;
    KUTL::Signal<> m_scaleChangedSignal;
    KUTL::KelvoPointer<Transform> m_parent;
    std::vector<KUTL::KelvoPointer<Transform>> m_children;
    KMAT::Vector3 m_translation{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_scale{1.0f, 1.0f, 1.0f};
    KMAT::Quaternion m_rotation;
    KMAT::Vector3 m_previousTranslation{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_previousScale{0.0f, 0.0f, 0.0f};
    KMAT::Quaternion m_previousRotation;
    bool m_translationDirty = true;
    bool m_scaleDirty = true;
    bool m_rotationDirty = true;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Transform)

KENG_RUNTIME_INCLUDE_FILE()
