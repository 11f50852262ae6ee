#pragma once
// A textured rectangle of the 2D layer, placed from its entity's Transform:
// the translation's x and y are its top-left corner and the scale's x and y
// its size, in pixels of the 1280 x 720 interface space, both truncated to
// whole pixels. The graphics sprite is made once, by the first SetTexture;
// the texture cannot change afterwards.

#include <string>

#include "kelvopointer.h"
#include "vector4.h"

#include "engine/component.h"

namespace KelvoGFX {
class iSprite;
}

namespace KENG {

class Sprite : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // SetTexture(m_textureName) when a name is stored (a level's sprite).
    void Initialize() override;
    // With a graphics sprite: its colour from m_color, its rectangle from the
    // Transform's (translation x, translation y, scale x, scale y).
    void PostUpdate(float dt) override;
    // Gives the graphics sprite back to the device.
    void Shutdown() override;

    // Only while the component has no graphics sprite: stores the path and
    // asks the Graphics system's device for a sprite of that texture; then,
    // when the Transform's scale is not already (texture width, texture
    // height, 0) within 1e-6, sets it so (a changed scale). Without a device,
    // or when the device makes no sprite, only the path is stored.
    void SetTexture(const std::string& path);
    // The part of the texture shown, (x, y, width, height) in texture pixels.
    void SetTextureRect(const float rect[4]);

    KMAT::Vector4 m_color{1.0f, 1.0f, 1.0f, 1.0f};
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_sprite;
    std::string m_textureName;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Sprite)

KENG_RUNTIME_INCLUDE_FILE()
