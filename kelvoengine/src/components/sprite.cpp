/*
 * Shows a texture as a rectangle driven by the entity's transform, with translation as its place
 * and scale as its size. SetTexture creates the device sprite and sets the scale to the texture's
 * size, PostUpdate copies colour and rectangle to it each frame, and Shutdown hands it back.
 */
#include "components/sprite.h"

#include <cmath>

#include "device/idevice.h"
#include "scene/isprite.h"

#include "components/transform.h"
#include "engine/engine.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace KENG {

KUTL::MetaType* Sprite::GetMeta() const { return KUTL::MetaOf<Sprite>(); }

void Sprite::Initialize() {
    if (!m_textureName.empty()) SetTexture(m_textureName);
}

void Sprite::SetTexture(const std::string& path) {
    // While a sprite exists, a further call changes nothing, not even the stored name. Shutdown
    // clears the pointer, after which a texture can be set again.
    if (m_sprite.Get()) return;
    m_textureName = path;
    KelvoGFX::iDevice* device = Graphics::DeviceOf(*this);
    if (!device) return;
    m_sprite = device->CreateSprite(path);
    KelvoGFX::iSprite* sprite = m_sprite.Get();
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (!sprite || !transform.Get()) return;
    const KMAT::Vector3 size(static_cast<float>(sprite->GetTextureWidth()),
                             static_cast<float>(sprite->GetTextureHeight()), 0.0f);
    const KMAT::Vector3& scale = transform->GetScale();
    // A 64x32 texture gives the scale (64, 32, 0) in place of the former one, so a custom size has
    // to be set after this call.
    if (std::fabs(scale.x - size.x) >= 1e-6f || std::fabs(scale.y - size.y) >= 1e-6f ||
        std::fabs(scale.z - size.z) >= 1e-6f)
        transform->SetScale(size);
}

void Sprite::SetTextureRect(const float rect[4]) {
    // The rectangle is not kept in the component, so a call made before the sprite exists has no
    // effect.
    if (KelvoGFX::iSprite* sprite = m_sprite.Get()) sprite->SetTextureRect(rect, false);
}

void Sprite::PostUpdate(float dt) {
    (void)dt;
    KelvoGFX::iSprite* sprite = m_sprite.Get();
    if (!sprite) return;
    sprite->SetColor(KelvoGFX::Color(m_color.x, m_color.y, m_color.z, m_color.w));
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (!transform.Get()) return;
    const KMAT::Vector3& at = transform->GetTranslation();
    const KMAT::Vector3& size = transform->GetScale();
    // The casts cut toward zero: 10.9 becomes 10.
    sprite->SetRect(static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(size.x),
                    static_cast<int>(size.y));
}

void Sprite::Shutdown() {
    if (!m_sprite.Get()) return;
    if (KelvoGFX::iDevice* device = Graphics::DeviceOf(*this)) device->DestroySprite(m_sprite);
    m_sprite = KUTL::KelvoPointer<KelvoGFX::iSprite>();
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Sprite>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Sprite, m_sprite);
    KUTL_META_MEMBER(meta, KENG::Sprite, m_textureName);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Sprite, "Sprite")
