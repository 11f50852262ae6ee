/*
 * Links rails by entity name into a chain and turns their positions into a smooth sampled path.
 * The point list lives on the head, the rail with no predecessor, and the distance queries on a
 * rail go there, so distances count from the start of the whole chain. Moving or relinking a rail
 * marks it dirty, and its next Update rebuilds the head's list. The queries do not rebuild, so
 * until then they answer from the old samples.
 */
#include "components/rail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "delegate.h"
#include "device/idevice.h"
#include "scene/inode.h"

#include "components/model.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace KENG {

namespace {

// Spacing aimed for between curve samples; a segment shorter than twice this gets no inner points.
constexpr float kSampleSpacing = 50.0f;

// Uniform Catmull-Rom blend that runs from p1 at t = 0 to p2 at t = 1, while p0 and p3 only shape
// the bend. The weights add up to 1; at t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
KMAT::Vector3 CatmullRom(const KMAT::Vector3& p0, const KMAT::Vector3& p1, const KMAT::Vector3& p2,
                         const KMAT::Vector3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float w0 = -0.5f * t3 + t2 - 0.5f * t;
    const float w1 = 1.5f * t3 - 2.5f * t2 + 1.0f;
    const float w2 = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
    const float w3 = 0.5f * t3 - 0.5f * t2;
    return p0 * w0 + p1 * w1 + p2 * w2 + p3 * w3;
}

}  // namespace

KUTL::MetaType* Rail::GetMeta() const { return KUTL::MetaOf<Rail>(); }

void Rail::Initialize() {
    if (KUTL::KelvoPointer<Model> model = GetModel())
        if (model->m_node) model->m_node->SetLayerMask(1);
    if (KUTL::KelvoPointer<Transform> transform = GetTransform())
        transform->m_changedSignal.Connect(KUTL::MakeDelegate(KUTL::KelvoPointer<Rail>(m_self), &Rail::OnTransformChanged));
}

void Rail::OnTransformChanged() { m_samplesDirty = true; }

KMAT::Vector3 Rail::Position() const {
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    return transform ? transform->GetTranslation() : KMAT::Vector3(0.0f, 0.0f, 0.0f);
}

KUTL::KelvoPointer<Rail> Rail::GetHead() const {
    KUTL::KelvoPointer<Rail> head = m_self;
    while (Rail* previous = head->m_previousRail.Get()) {
        // Ends the walk in a closed ring, which has no head; the result is then the rail that
        // follows this one.
        if (previous == this) break;
        head = head->m_previousRail;
    }
    return head;
}

const Rail& Rail::Head() const {
    const KUTL::KelvoPointer<Rail> head = GetHead();
    return head ? *head : *this;
}

// Fills the head's list for the whole chain, whichever rail was dirty. Dirty rails further down
// the chain keep their flag and start a rebuild of their own.
void Rail::RebuildSamples() {
    // Clear the flags back to the head.
    Rail* head = this;
    head->m_samplesDirty = false;
    while (Rail* previous = head->m_previousRail.Get()) {
        if (previous == this) break;
        head = previous;
        head->m_samplesDirty = false;
    }
    head->m_samples.clear();
    // A lone rail keeps an empty list; GetPointAtDistance then returns the head's position and
    // GetLength returns 0.
    if (!head->m_nextRail) return;

    KUTL::KelvoPointer<Rail> current = head->m_self;
    KMAT::Vector3 p1 = head->Position();
    // The chain's ends have no outer neighbour, so the end point is doubled: p0 = p1 here, p3 = p2
    // in the last segment.
    KMAT::Vector3 p0 = p1;
    KMAT::Vector3 p2 = head->m_nextRail->Position();
    KMAT::Vector3 last = p1;
    KUTL::KelvoPointer<Rail> lastRail = current;
    // A chain that comes back to its head ends there.
    while (current && current->m_nextRail && current->m_nextRail.Get() != head) {
        head->m_samples.push_back(RailSample{p1, (p1 - last).Length(), current});
        last = p1;
        Rail* next = current->m_nextRail.Get();
        const KMAT::Vector3 p3 = next->m_nextRail && next->m_nextRail.Get() != head ? next->m_nextRail->Position() : p2;
        // A length of 120 gives n = 2 and one inner point at t = 0.5; an n of 0 or 1 leaves a
        // straight piece.
        const int n = static_cast<int>((p2 - p1).Length() / kSampleSpacing);
        for (int i = 1; n > 1 && i < n; ++i) {
            const KMAT::Vector3 point = CatmullRom(p0, p1, p2, p3, static_cast<float>(i) / static_cast<float>(n));
            head->m_samples.push_back(RailSample{point, (point - last).Length(), current});
            last = point;
        }
        p0 = p1;
        p1 = p2;
        p2 = p3;
        current = current->m_nextRail;
        lastRail = current;
    }
    // The loop stores the start of each segment but not its end, so the final rail is added here.
    const KMAT::Vector3 end = lastRail->Position();
    head->m_samples.push_back(RailSample{end, (end - last).Length(), lastRail});
}

void Rail::Relink() {
    m_samplesDirty = true;
    if (Rail* old = m_nextRail.Get()) old->m_previousRail = KUTL::KelvoPointer<Rail>();
    KUTL::KelvoPointer<Entity> owner = GetOwner();
    const std::string ownName = owner ? owner->m_name : std::string();
    if (nextRailName == ownName) {
        std::printf("Warning: Rail %s has itself as its next!\n", nextRailName.c_str());
    } else if (Engine* engine = GetEngine()) {
        KUTL::KelvoPointer<Entity> entity = engine->FindEntity(nextRailName);
        if (entity) {
            KUTL::KelvoPointer<Rail> next = entity->GetComponent<Rail>();
            // Refused when the chain after the new next comes back here.
            bool ring = false;
            // With A, B and C linked in that order, C naming A walks A, B, C, meets itself and is
            // refused.
            for (Rail* walk = next.Get(); walk; walk = walk->m_nextRail.Get()) {
                if (walk == this) {
                    ring = true;
                    break;
                }
                // Stops at a ring that already leads back to next without this rail, where the
                // walk would otherwise go round forever.
                if (walk->m_nextRail.Get() == next.Get()) break;
            }
            if (ring) {
                std::printf("Warning: Rail %s would close a ring!\n", ownName.c_str());
            } else {
                m_nextRail = next;
                if (Rail* linked = m_nextRail.Get()) {
                    linked->m_previousRail = KUTL::KelvoPointer<Rail>(m_self);
                    linked->m_samplesDirty = true;
                }
            }
        }
    }
    // Set on every path, so a missing name or a refused link is handled once and not again each
    // frame.
    m_appliedNextRailName = nextRailName;
}

void Rail::Update(float) {
    if (m_samplesDirty) RebuildSamples();
    // Only the head draws, so a chain appears as one red line.
    if (!m_previousRail && !m_samples.empty()) {
        KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>();
        if (KelvoGFX::iDevice* device = graphics ? graphics->m_device : nullptr) {
            device->SetDebugColor(KelvoGFX::Color(1.0f, 0.0f, 0.0f, 1.0f));
            const KMAT::Vector3& first = m_samples[0].position;
            device->MoveTo(first.x, first.y, first.z);
            for (size_t i = 1; i < m_samples.size(); ++i) {
                const KMAT::Vector3& p = m_samples[i].position;
                device->LineTo(p.x, p.y, p.z, 1);
            }
        }
    }
    // Comes after the rebuild, so a new link enters the samples at this rail's next Update.
    if (nextRailName != m_appliedNextRailName) Relink();
}

void Rail::Shutdown() {
    if (Rail* previous = m_previousRail.Get()) previous->m_samplesDirty = true;
    if (Rail* next = m_nextRail.Get()) next->m_samplesDirty = true;
}

KMAT::Vector3 Rail::GetPointAtDistance(float distance) const {
    const Rail& head = Head();
    const std::vector<RailSample>& samples = head.m_samples;
    if (samples.empty()) return head.Position();
    float along = 0.0f;
    for (size_t i = 1; i < samples.size(); ++i) {
        const KMAT::Vector3& from = samples[i - 1].position;
        const KMAT::Vector3 step = samples[i].position - from;
        const float length = step.Length();
        // Zero-length steps are skipped, which keeps the division valid. With samples at 0, 60 and
        // 120, distance 90 falls in the second step with e = (90 - 60) / 60 = 0.5. The clamp turns
        // a negative distance into the start; one past the end gives the last sample.
        if (length > 0.0f && distance < along + length) {
            const float e = std::clamp((distance - along) / length, 0.0f, 1.0f);
            return from + step * e;
        }
        along += length;
    }
    return samples.back().position;
}

// Sums the same straight steps that GetPointAtDistance walks, so passing this length there yields
// the end of the chain.
float Rail::GetLength() const {
    const std::vector<RailSample>& samples = Head().m_samples;
    float length = 0.0f;
    for (size_t i = 1; i < samples.size(); ++i) length += (samples[i].position - samples[i - 1].position).Length();
    return length;
}

KUTL::KelvoPointer<Rail> Rail::GetControlPointAtDistance(float distance) const {
    const KUTL::KelvoPointer<Rail> head = GetHead();
    const std::vector<RailSample>& samples = head->m_samples;
    float along = 0.0f;
    for (size_t i = 1; i < samples.size(); ++i) {
        const float length = (samples[i].position - samples[i - 1].position).Length();
        // Takes the sample that ends the step, so the last step before a rail already belongs to
        // that rail: with two rails 120 apart, distance 30 gives the first and 70 the second. Past
        // the end the head is returned.
        if (length > 0.0f && distance < along + length) return samples[i].controlPoint;
        along += length;
    }
    return head;
}

bool Rail::HasProperty(const char* property) const {
    // Comparing a std::string with a null pointer is undefined, so null is answered first.
    if (!property) return false;
    return property0 == property || property1 == property || property2 == property || property3 == property;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Rail>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Rail, nextRailName);
    KUTL_META_MEMBER(meta, KENG::Rail, property0);
    KUTL_META_MEMBER(meta, KENG::Rail, property1);
    KUTL_META_MEMBER(meta, KENG::Rail, property2);
    KUTL_META_MEMBER(meta, KENG::Rail, property3);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Rail, "Rail")
