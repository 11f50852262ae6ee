#pragma once
// The environment settings of one loaded level file, the entities made from it
// and the offset a level group gave it. The game keeps one per file loaded.

#include <vector>

#include "records/color.h"
#include "kelvopointer.h"
#include "registermeta.h"
#include "vector3.h"

namespace KENG {

class Entity;

class LevelData {
public:
    virtual ~LevelData() = default;
    virtual KUTL::MetaType* GetMeta() const;

    // Registered, written and read, in this order.
    KelvoGFX::Color m_ambientColor;
    KelvoGFX::Color m_fogColor;
    KelvoGFX::Color m_edgeDetectionColor;
    float m_fogDensity = 0.0f;
    float m_fogFallOff = 0.0f;
    float m_edgeDetectionWidth = 0.0f;
    float m_chromaticAberration = 0.0f;
    float m_fov = 0.0f;
    KMAT::Vector3 m_lightDirection{0.0f, 0.0f, 0.0f};
    KelvoGFX::Color m_lightColor;
    float m_lightPower = 0.0f;

    // Not written.
    std::vector<KUTL::KelvoPointer<Entity>> m_entities;
    // From a level group's "positionOffset"; added to every entity's translation.
    KMAT::Vector3 m_positionOffset{0.0f, 0.0f, 0.0f};
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::LevelData)
