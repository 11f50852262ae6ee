/*
 * Sends a segmented model along a named rail, with a fire effect at its head that can drain the
 * energy of players' ships. LoadModel turns the model's children into segments, Update advances
 * the distance and places each segment, and properties on the rail's control points decide where
 * the fire burns and where it hurts. Movement needs m_active, which OnTriggerEnter sets. The
 * segments point into the loaded model's nodes, so UnloadModel drops both together.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/agent.h"
#include "components/creature.h"
#include "components/rail.h"
#include "components/shipenergy.h"
#include "device/idevice.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "framework/controller.h"
#include "other/effects.h"
#include "records/color.h"
#include "scene/inode.h"

#include <cmath>
#include <cstdio>

#include "cone.h"
#include "quaternion.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace VRN {

namespace {

constexpr const char* kFireEffect = "ParticleEffects/Morvath_Fire.pfx";
constexpr float kColumn = 40.0f;
constexpr int kWorldAndReflectionLayers = 258;
constexpr int kDebugLayer = 1;

// Fills the upper left 3x3 row by row; the fourth row and column keep their identity values.
// Translation sits at data[3], [7] and [11], as TranslationOf reads it.
KMAT::Matrix4 Rows(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
    KMAT::Matrix4 m = KMAT::Matrix4::Identity();
    m.data[0] = a, m.data[1] = b, m.data[2] = c;
    m.data[4] = d, m.data[5] = e, m.data[6] = f;
    m.data[8] = g, m.data[9] = h, m.data[10] = i;
    return m;
}

// Rz(pi) x Rx(pi/2): the model's local +Z onto the direction of travel.
const KMAT::Matrix4 kSegmentTurn = Rows(-1, 0, 0, 0, 0, 1, 0, 1, 0);

KMAT::Vector3 TranslationOf(const KMAT::Matrix4& m) { return KMAT::Vector3(m.data[3], m.data[7], m.data[11]); }

// Bounds x and z on both sides but y only from below, so a model may reach up along +Y as far as
// it likes.
bool InColumn(const KMAT::Vector3& p) { return std::fabs(p.x) <= kColumn && std::fabs(p.z) <= kColumn && p.y >= -kColumn; }

}  // namespace

// Copies the settings and the progress along the rail, but not the node, segments, fire effect or
// loaded path. Sharing those pointers would let two creatures destroy the same node.
Creature::Creature(const Creature& other)
    : KENG::Component(other),
      m_modelPath(other.m_modelPath),
      m_railName(other.m_railName),
      m_speed(other.m_speed),
      fireRadius(other.fireRadius),
      fireLength(other.fireLength),
      fireInnerHeat(other.fireInnerHeat),
      fireOuterHeat(other.fireOuterHeat),
      m_distance(other.m_distance),
      m_active(other.m_active) {}

KUTL::MetaType* Creature::GetMeta() const { return KUTL::MetaOf<Creature>(); }

void Creature::Initialize() {
    if (!m_modelPath.empty()) LoadModel();
    m_loadedModelPath = m_modelPath;
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (!m_fire) m_fire = effects::Create(device, kFireEffect);
    if (device && !m_modelPath.empty()) device->PreloadModel(m_modelPath);
}

// Does nothing while a node is held, so a new path takes effect only after UnloadModel.
void Creature::LoadModel() {
    if (m_node) return;
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    m_node = device ? device->CreateModelNode(m_modelPath) : nullptr;
    if (!m_node) return;
    m_node->SetLayerMask(kWorldAndReflectionLayers, true);
    const unsigned count = m_node->GetChildCount();
    // Each segment takes its length from the gap to the next child, so n children give n - 1
    // segments and the last child gets none. Writing i + 1 < count keeps the unsigned arithmetic
    // from wrapping when there are no children.
    for (unsigned i = 0; i + 1 < count; ++i) {
        KelvoGFX::iNode* a = m_node->GetChild(i);
        KelvoGFX::iNode* b = m_node->GetChild(i + 1);
        const KMAT::Vector3 pa = TranslationOf(a->GetTransform(true, false));
        const KMAT::Vector3 pb = TranslationOf(b->GetTransform(true, false));
        if (!InColumn(pa) || !InColumn(pb)) {
            // One child outside the column rejects the whole model, including the segments already
            // collected. Update then finds no node and stays idle until the path changes.
            UnloadModel();
            return;
        }
        m_segments.push_back(Segment{(pa - pb).Length(), a});
    }
}

void Creature::UnloadModel() {
    if (!m_node) return;
    m_segments.clear();
    if (KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this)) device->DestroyNode(m_node);
    m_node = nullptr;
}

// Samples the rail at both ends of the segment, puts the node at the far end and aims it along the
// line between them. When both samples coincide there is no direction, and the rotation stays
// identity.
void Creature::Segment::Place(float e, const KENG::Rail& rail) const {
    const KMAT::Vector3 pA = rail.GetPointAtDistance(e);
    const KMAT::Vector3 pB = rail.GetPointAtDistance(e + length);
    KMAT::Matrix4 rotation = KMAT::Matrix4::Identity();
    KMAT::Vector3 up = pB - pA;
    if (up.LengthSquared() > 0.0f) {
        KMAT::Vector3 forward(0.0f, 0.0f, 1.0f);
        KMAT::Quaternion q;
        q.FromAxes(up, forward, true);
        q.Normalize();
        rotation = q.ToMatrix();
    }
    // Read from right to left: the model's axes are turned first, then aimed along the rail, then
    // moved into place.
    if (node) node->SetTransform(KMAT::Matrix4::Translation(pB.x, pB.y, pB.z) * rotation * kSegmentTurn);
}

void Creature::Update(float dt) {
    if (m_modelPath != m_loadedModelPath) {
        UnloadModel();
        if (!m_modelPath.empty()) LoadModel();
    }
    // Recorded even when loading failed, so a bad path is tried once rather than on each update.
    m_loadedModelPath = m_modelPath;
    if (!m_node) return;
    KUTL::KelvoPointer<KENG::Entity> railEntity = FindEntity(m_railName);
    KUTL::KelvoPointer<KENG::Rail> rail = railEntity.Get() ? railEntity->GetComponent<KENG::Rail>() : nullptr;
    if (!rail.Get()) return;
    const float length = rail->GetLength();

    if (m_active) {
        m_distance += dt * m_speed;
        float offset = 0.0f;
        for (const Segment& segment : m_segments) {
            // Each following segment starts further back by the length of the one before it. With
            // m_distance 100 and lengths 6, 5 and 4, the values of e are 100, 94 and 89.
            const float e = m_distance + offset;
            segment.Place(e, *rail);
            // Segments not yet on the rail, or past its end, are hidden.
            segment.node->SetHidden(!(e > 0.0f && e < length));
            offset -= segment.length;
        }
        if (!m_segments.empty()) effects::Place(m_fire, m_segments.front().node->GetTransform(true, false));
    }

    // Looked up even while the creature is inactive, so the fire follows the control point at the
    // current distance. "fire" only shows the flames; "killfire" shows them and burns ships too.
    KUTL::KelvoPointer<KENG::Rail> point = rail->GetControlPointAtDistance(m_distance);
    const bool kill = point.Get() && point->HasProperty("killfire");
    const bool fire = kill || (point.Get() && point->HasProperty("fire"));
    if (fire)
        effects::Start(m_fire);
    else
        effects::Stop(m_fire);
    // The cone needs the head segment: a one-child model burns nobody.
    if (!kill || m_segments.empty()) return;
    KENG::Engine* engine = GetEngine();
    KENG::Game* game = engine ? engine->GetGame().Get() : nullptr;
    if (!game) return;
    for (int number = 0; number < 4; ++number) {
        KUTL::KelvoPointer<KENG::Controller> controller = game->GetController(number);
        if (controller.Get() && controller->m_agent.Get()) ApplyFireDamage(dt, controller->m_agent);
    }
}

// Tests the ship in the head segment's own space, where the flame is a cone from the origin along
// +Z, fireLength long and fireRadius wide at its far end.
void Creature::ApplyFireDamage(float dt, const KUTL::KelvoPointer<KENG::Agent>& agent) {
    if (m_segments.empty() || !agent.Get()) return;
    KUTL::KelvoPointer<KENG::Entity> ship = agent->GetOwner();
    KENG::Transform* transform = ship.Get() ? ship->GetTransform().Get() : nullptr;
    ShipEnergy* energy = ship.Get() ? ship->GetComponent<ShipEnergy>().Get() : nullptr;
    if (!transform || !energy) return;
    const KMAT::Matrix4 head = m_segments.front().node->GetTransform(true, false);
    KMAT::Matrix4 inverse;
    if (!inverse.SetInverse(head)) inverse = KMAT::Matrix4::Identity();
    const KMAT::Vector3 q = inverse.TransformPoint(transform->GetTranslation());
    KMAT::Cone cone;
    cone.start = KMAT::Vector3(0.0f, 0.0f, 0.0f);
    cone.end = KMAT::Vector3(0.0f, 0.0f, fireLength);
    cone.startRadius = 0.0f;
    cone.endRadius = fireRadius;
    float r = 0.0f;
    if (cone.Contains(q, &r)) {
        const float t = r / fireRadius;
        // Heat runs from fireInnerHeat at t = 0 to fireOuterHeat at t = 1. With 0.5 and 0.1, t =
        // 0.25 gives 0.4, and a dt of 0.02 then takes 0.008 of the ship's energy range.
        const float heat = (1.0f - t) * fireInnerHeat + t * fireOuterHeat;
        std::printf("d %.3f t %.3f hps %.3f\r", r, t, heat);
        float share = heat * dt;
        // However long the frame, one call takes at most the full range and gives none back.
        share = share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);
        energy->UseEnergy((energy->m_maxEnergy - energy->m_minEnergy) * share);
    }
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (!device) return;
    const KMAT::Vector3 apex = head.TransformPoint(KMAT::Vector3(0.0f, 0.0f, 0.0f));
    const KMAT::Vector3 rim[4] = {head.TransformPoint(KMAT::Vector3(fireRadius, 0.0f, fireLength)),
                                  head.TransformPoint(KMAT::Vector3(0.0f, -fireRadius, fireLength)),
                                  head.TransformPoint(KMAT::Vector3(-fireRadius, 0.0f, fireLength)),
                                  head.TransformPoint(KMAT::Vector3(0.0f, fireRadius, fireLength))};
    device->SetDebugColor(KelvoGFX::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The cone's outline is drawn whether or not the ship is inside: four lines from the apex,
    // then a loop around the rim that i % 4 closes at its first point.
    for (const KMAT::Vector3& p : rim) {
        device->MoveTo(apex.x, apex.y, apex.z);
        device->LineTo(p.x, p.y, p.z, kDebugLayer);
    }
    device->MoveTo(rim[0].x, rim[0].y, rim[0].z);
    for (int i = 1; i <= 4; ++i) device->LineTo(rim[i % 4].x, rim[i % 4].y, rim[i % 4].z, kDebugLayer);
}

void Creature::Shutdown() {
    effects::Destroy(KENG::Graphics::DeviceOf(*this), m_fire);
    UnloadModel();
}

// FinaleTrigger calls this with a default CollisionInfo, so nothing here may depend on what info
// holds.
void Creature::OnTriggerEnter(const KENG::CollisionInfo& info) {
    (void)info;
    m_active = true;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Creature>(KUTL::MetaType& meta) {
    // Lists the settings only; the distance travelled and the active flag are run-time state.
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, VRN::Creature, m_modelPath);
    KUTL_META_MEMBER(meta, VRN::Creature, m_railName);
    KUTL_META_MEMBER(meta, VRN::Creature, m_speed);
    KUTL_META_MEMBER(meta, VRN::Creature, fireRadius);
    KUTL_META_MEMBER(meta, VRN::Creature, fireLength);
    KUTL_META_MEMBER(meta, VRN::Creature, fireInnerHeat);
    KUTL_META_MEMBER(meta, VRN::Creature, fireOuterHeat);
}
KENG_REGISTER_ENGINE_TYPE(VRN::Creature, "Creature")
