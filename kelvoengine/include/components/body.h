#pragma once
// Gives an entity a rigid body. Until the physics world is connected the body
// is its pose alone: setting the position or orientation moves that pose, then
// stores the value in the entity's Transform when it differs.

#include <string>

#include "quaternion.h"
#include "vector3.h"

#include "engine/component.h"

namespace KENG {

class Body : public Component {
public:
    KUTL::MetaType* GetMeta() const override;

    void SetPosition(const KMAT::Vector3& position);
    void SetOrientation(const KMAT::Quaternion& orientation);
    // Names the body's shape ("sphere", "box" or a shape of the shape library).
    void SetShape(const std::string& shapeName);

    const KMAT::Vector3& GetPosition() const { return m_position; }
    const KMAT::Quaternion& GetOrientation() const { return m_orientation; }

    std::string m_shapeName;
    // Draw the body's shapes for debugging.
    bool m_drawShapes = false;

private:
    KMAT::Vector3 m_position;
    KMAT::Quaternion m_orientation;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Body)

KENG_RUNTIME_INCLUDE_FILE()
