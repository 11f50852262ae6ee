#pragma once
// Plays one particle effect file at its entity, placed by the entity's
// translation and rotation (never its scale), and loads it again whenever
// m_fileName changes.

#include <string>

#include "engine/component.h"

namespace KelvoGFX {
class iParticleSystem;
}

namespace KENG {

class ParticleSystem : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Loads a non-empty m_fileName; remembers it as the loaded name.
    void Initialize() override;
    // Loads m_fileName again when it differs from the loaded name.
    void Update(float dt) override;
    // The effect's world matrix := T(translation) x R(rotation).
    void PostUpdate(float dt) override;
    void Shutdown() override;

    // Destroys a playing effect, stores path in m_fileName, and starts the
    // device's effect of that path. The loaded name is left alone, so the
    // next Update loads the path once more unless it was already loaded.
    void LoadEffect(const std::string& path);
    // Destroys the playing effect, if any.
    void DestroyEffect();

    std::string m_fileName;
    std::string m_loadedFileName;
    // Made and owned by the graphics device; null when nothing plays.
    KelvoGFX::iParticleSystem* m_system = nullptr;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::ParticleSystem)

KENG_RUNTIME_INCLUDE_FILE()
