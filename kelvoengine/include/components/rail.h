#pragma once
// A control point of a path. Each rail names the entity of the rail that
// follows it; the rails linked so form a chain whose first rail (the head)
// keeps the samples of a Catmull-Rom curve through their positions. Every
// query about the curve asked of a rail is answered by its chain's head; the
// properties are each control point's own.

#include <string>
#include <vector>

#include "kelvopointer.h"
#include "vector3.h"

#include "engine/component.h"

namespace KENG {

class Rail;

struct RailSample {
    KMAT::Vector3 position;
    // Straight distance from the previous sample (0 for the first).
    float distance = 0.0f;
    // The rail whose segment the sample lies on.
    KUTL::KelvoPointer<Rail> controlPoint;
};

class Rail : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // The gizmo to the debug layer; the Transform's changed signal marks the
    // samples dirty.
    void Initialize() override;
    // Rebuilds when dirty, draws the head's curve, relinks on a name change.
    void Update(float dt) override;
    // Marks both neighbours dirty; the links stay.
    void Shutdown() override;

    // The first rail reached along the previous links (this one when it has
    // none). A walk that comes back to this rail ends there.
    KUTL::KelvoPointer<Rail> GetHead() const;
    // The point at the distance along the samples: the first sample below 0,
    // the last beyond the length, the head's position without samples.
    KMAT::Vector3 GetPointAtDistance(float distance) const;
    // The sum of the distances between the samples; 0 with fewer than two.
    float GetLength() const;
    // The control point of the sample ending the piece holding the distance;
    // the head beyond the end or with fewer than two samples.
    KUTL::KelvoPointer<Rail> GetControlPointAtDistance(float distance) const;
    // True when one of this rail's four properties equals the text exactly
    // (a control point's own tags, as the head's queries hand out).
    bool HasProperty(const char* property) const;

    std::string nextRailName;
    std::string property0;
    std::string property1;
    std::string property2;
    std::string property3;

    std::string m_appliedNextRailName;
    KUTL::KelvoPointer<Rail> m_nextRail;
    KUTL::KelvoPointer<Rail> m_previousRail;
    bool m_samplesDirty = true;
    std::vector<RailSample> m_samples;

private:
    void OnTransformChanged();
    void RebuildSamples();
    void Relink();
    KMAT::Vector3 Position() const;
    // The head as a plain pointer (this when the head is gone).
    const Rail& Head() const;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Rail)

KENG_RUNTIME_INCLUDE_FILE()
