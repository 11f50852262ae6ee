/*
 * Slides the child nodes of the owner's model along an offset once a trigger event arrives.
 * OnTriggerEnter just sets a flag; Update then adds up the time of each frame, turns it into a
 * fraction of the full duration and hands the resulting matrix to the child nodes.
 */
#include "components/translation.h"

#include <algorithm>
#include <cmath>

#include "matrix4.h"
#include "scene/inode.h"

#include "components/model.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Translation::GetMeta() const { return KUTL::MetaOf<Translation>(); }

void Translation::Update(float dt) {
    // Keeps the divisor below above zero when time is set to 0 or less.
    time = std::max(time, 0.001f);
    if (!m_moving) return;
    m_elapsed += dt;
    // The last step lands exactly on the end: with time 2 and m_elapsed 1.9, a dt of 0.2 gives
    // 2.1, which is cut back to 2, so f is 1 and the full offset is still written before the next
    // call returns early.
    if (m_elapsed > time) {
        m_moving = false;
        m_elapsed = std::min(m_elapsed, time);
    }
    const float f = m_elapsed / time;

    const float angle = 3.14159265f / 2.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A fixed quarter turn about the X axis, built into the matrix of every moving frame together
    // with the offset.
    const KMAT::Matrix4 rotation(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
    const KMAT::Vector3 offset = translation * f;
    const KMAT::Matrix4 matrix = rotation * KMAT::Matrix4::Translation(offset.x, offset.y, offset.z);

    KUTL::KelvoPointer<Model> model = GetModel();
    KelvoGFX::iNode* node = model.Get() ? model->m_node : nullptr;
    if (!node) return;
    const unsigned count = node->GetChildCount();
    for (unsigned i = 0; i < count; ++i)
        if (KelvoGFX::iNode* child = node->GetChild(i)) child->SetTransform(matrix);
}

void Translation::OnTriggerEnter(const CollisionInfo& info) {
    (void)info;
    m_moving = true;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Translation>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Translation, translation);
    KUTL_META_MEMBER(meta, KENG::Translation, time);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Translation, "Translation")
