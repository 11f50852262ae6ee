/*
 * Links checkpoints into a graph and flags one when an agent touches it. AddNextCheckPoint records
 * a link in both directions; Update draws the forward links, and HasPrevious searches the backward
 * ones. OnCollisionEnter raises m_isTriggered and Update lowers it at its end, so the flag has to
 * be read between the two.
 */
#include "components/checkpoint.h"

#include <cmath>
#include <set>

#include "device/idevice.h"
#include "records/color.h"

#include "components/agent.h"
#include "components/body.h"
#include "components/transform.h"
#include "engine/collisioninfo.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace KENG {

KUTL::MetaType* CheckPoint::GetMeta() const { return KUTL::MetaOf<CheckPoint>(); }

void CheckPoint::Update(float dt) {
    (void)dt;
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (transform.Get()) {
        const KMAT::Vector3 scale = transform->GetScale();
        // Keeps the scale uniform, with x as the leading axis: (2, 3, 2) becomes (2, 2, 2). A
        // scale already uniform to within 1e-6 is not written again.
        if (std::fabs(scale.y - scale.x) >= 1e-6f || std::fabs(scale.z - scale.x) >= 1e-6f)
            transform->SetScale(KMAT::Vector3(scale.x, scale.x, scale.x));
    }
    KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>();
    KelvoGFX::iDevice* device = graphics.Get() ? graphics->m_device : nullptr;
    if (device && transform.Get()) {
        device->SetDebugColor(KelvoGFX::Color(0.0f, 0.448f, 1.0f, 1.0f));
        const KMAT::Vector3& from = transform->GetTranslation();
        for (const KUTL::KelvoPointer<CheckPoint>& next : m_nextCheckPoints) {
            KUTL::KelvoPointer<Transform> to = next.Get() ? next->GetTransform() : KUTL::KelvoPointer<Transform>();
            if (!to.Get()) continue;
            // Set again for each link, so that each line starts at this checkpoint and not where
            // the last one ended.
            device->MoveTo(from.x, from.y, from.z);
            const KMAT::Vector3& p = to->GetTranslation();
            device->LineTo(p.x, p.y, p.z, 1);
        }
    }
    m_isTriggered = false;
}

void CheckPoint::OnCollisionEnter(const CollisionInfo& info) {
    Body* other = info.m_other.Get();
    KUTL::KelvoPointer<Entity> entity = other ? other->GetOwner() : KUTL::KelvoPointer<Entity>();
    // Bodies whose entity has no Agent leave the flag alone.
    if (entity.Get() && entity->GetComponent<Agent>().Get()) m_isTriggered = true;
}

void CheckPoint::AddNextCheckPoint(const KUTL::KelvoPointer<CheckPoint>& checkPoint) {
    m_nextCheckPoints.push_back(checkPoint);
    // An empty pointer still joins the forward list, where Update skips it, but there is no point
    // to take the back link.
    if (CheckPoint* next = checkPoint.Get()) next->m_previousCheckPoints.push_back(KUTL::KelvoPointer<CheckPoint>(m_self));
}

bool CheckPoint::HasPrevious(const KUTL::KelvoPointer<CheckPoint>& target) const {
    // The visited set makes the search end when links form a loop. It starts with this checkpoint,
    // so its own links are followed just once.
    std::set<const CheckPoint*> visited{this};
    std::vector<const CheckPoint*> pending{this};
    while (!pending.empty()) {
        const CheckPoint* point = pending.back();
        pending.pop_back();
        for (const KUTL::KelvoPointer<CheckPoint>& previous : point->m_previousCheckPoints) {
            if (!previous.Get()) continue;
            // Tested before the visited check, so this checkpoint itself is found as a target when
            // a loop leads back to it.
            if (previous == target) return true;
            if (visited.insert(previous.Get()).second) pending.push_back(previous.Get());
        }
    }
    return false;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::CheckPoint>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    // The back links are not registered here; AddNextCheckPoint is what fills them.
    KUTL_META_MEMBER(meta, KENG::CheckPoint, m_nextCheckPoints);
    KUTL_META_MEMBER(meta, KENG::CheckPoint, m_scoreValue);
    KUTL_META_MEMBER(meta, KENG::CheckPoint, m_isTriggered);
}
KENG_REGISTER_ENGINE_TYPE(KENG::CheckPoint, "CheckPoint")
