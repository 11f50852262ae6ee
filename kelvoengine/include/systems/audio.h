#pragma once
// Sound. Headless here: it keeps the volumes of its "music" and "effects"
// categories, read from the game every frame (both 0 while the game window has
// no focus).

#include "engine/system.h"

namespace KENG {

class Audio : public System {
public:
    KUTL::MetaType* GetMeta() const override;
    void Update(float dt) override;

    float m_musicCategoryVolume = 1.0f;
    float m_effectsCategoryVolume = 1.0f;
    bool m_hasFocus = true;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Audio)

KENG_RUNTIME_INCLUDE_FILE()
