#pragma once
// A segmented creature that, once started, slides along a rail chain at a
// fixed speed, its segments following one another along the curve, and
// breathes fire where the chain's control points say "fire" or "killfire";
// a killing fire burns the energy of the ships inside a cone before its head.
// Its place comes from the rail alone: the entity's Transform is not read.

#include <string>
#include <vector>

#include "kelvopointer.h"
#include "matrix4.h"

#include "engine/component.h"

namespace KelvoGFX {
class iNode;
class iParticleSystem;
}  // namespace KelvoGFX

namespace KENG {
class Agent;
class Rail;
}  // namespace KENG

namespace VRN {

class Creature : public KENG::Component {
public:
    struct Segment {
        // Distance from this segment's child node to the next child's.
        float length = 0.0f;
        KelvoGFX::iNode* node = nullptr;
        // The node's transform for the rear end at distance e along the chain
        // headed by rail: the node's origin on the front end (e + length),
        // its local +Y along the rail, its local +Z turned onto the travel.
        void Place(float e, const KENG::Rail& rail) const;
    };

    Creature() = default;
    // A copy takes the serialized members and the state, none of the scene
    // objects: its Initialize makes its own.
    Creature(const Creature& other);
    Creature& operator=(const Creature&) = delete;

    KUTL::MetaType* GetMeta() const override;
    // Loads the model and makes the fire effect (not started).
    void Initialize() override;
    // Reloads on a changed model path; then, with a node and a rail, moves
    // the segments while active and lets the control point at the distance
    // rule the fire.
    void Update(float dt) override;
    // Destroys the fire effect and the model.
    void Shutdown() override;
    // Starts the flight; the contact is not looked at.
    void OnTriggerEnter(const KENG::CollisionInfo& info) override;

    // Builds m_node and the segments from m_modelPath when there is no node;
    // a model whose children leave the column |x| <= 40, |z| <= 40, y >= -40
    // is refused as a whole.
    void LoadModel();
    void UnloadModel();
    // Burns the agent's ship energy when its position lies inside the fire
    // cone before the head, and draws the cone for one frame. Needs a segment.
    void ApplyFireDamage(float dt, const KUTL::KelvoPointer<KENG::Agent>& agent);

    std::string m_modelPath;
    std::string m_railName;
    float m_speed = 50.0f;
    float fireRadius = 300.0f;
    float fireLength = 1000.0f;
    float fireInnerHeat = 1.5f;
    float fireOuterHeat = 0.5f;

    std::string m_loadedModelPath;
    KelvoGFX::iNode* m_node = nullptr;
    // Head first.
    std::vector<Segment> m_segments;
    // Distance of the head segment's rear end along the chain.
    float m_distance = 0.0f;
    KelvoGFX::iParticleSystem* m_fire = nullptr;
    bool m_active = false;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Creature)

KENG_RUNTIME_INCLUDE_FILE()
