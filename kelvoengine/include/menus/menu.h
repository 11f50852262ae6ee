#pragma once
// A page of sprite entities read with the keyboard and four pads while it is
// the menu manager's top menu: full-screen backgrounds, other sprites, and an
// ordered list of buttons of which one is selected. Menus are made through
// the Factory by type name and closed by the manager, which destroys them;
// the destructor asks the engine to remove every sprite entity of the menu at
// the end of the frame.
//
// Sprites of a shown menu carry the overlay layer mask, those of a hidden
// menu the mask 0, which no camera draws. Frames are (x, y, width, height) of
// the button's texture in pixels.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kelvopointer.h"
#include "vector3.h"

#include "engine/referenceobject.h"

namespace KENG {

class Entity;
class Sprite;

class Menu : public ReferenceObject {
public:
    using Action = std::function<void()>;
    using Frame = std::array<float, 4>;

    static constexpr int kOverlayLayerMask = 0x20000;

    class Button {
    public:
        virtual ~Button() = default;

        KUTL::KelvoPointer<Sprite> m_buttonSprite;
        Frame m_selectedFrame{};
        Frame m_normalFrame{};
        // May be empty.
        Action m_action;
    };

    // Its action is always the check-box wrapper: the caller's action gets
    // m_checked by reference, then the frame is refreshed.
    class CheckBoxButton : public Button {
    public:
        bool m_checked = false;
        Frame m_checkedSelectedFrame{};
        Frame m_checkedNormalFrame{};
    };

    ~Menu() override;
    KUTL::MetaType* GetMeta() const override;
    // One frame of input, in this order: back (Escape, or B on any pad) with
    // a back action plays the back sound, calls it and ends the update; a
    // menu without buttons stops there; Down / Up (keys, D-pad, or the left
    // stick crossing +-22937) step with wrap-around and cancel each other;
    // the left trigger crossing 178 jumps to the first button, the right one
    // to the last (winning); a step plays the move sound and selects; Enter,
    // Space or A on pad 0 plays the select sound and runs the selected
    // button's action; then the backgrounds are laid out.
    void Update(float dt) override;

    // Each builder makes an entity named from "UniqueName_" with a Sprite of
    // the texture and returns the Sprite; none sets anchors or a layer mask.
    // A background at (0, 0, 0): the texture's size multiplied by scale.
    KUTL::KelvoPointer<Sprite> AddSprite(const std::string& texture, const KMAT::Vector3& scale);
    // A plain sprite at (0, y, 0) of exactly that scale.
    KUTL::KelvoPointer<Sprite> AddSpriteAt(const std::string& texture, int32_t y, const KMAT::Vector3& scale);
    // A button at (0, y, 0) of that scale, showing the normal frame.
    KUTL::KelvoPointer<Sprite> AddButton(const std::string& texture, const Frame& normal, const Frame& selected,
                                         int32_t y, const KMAT::Vector3& scale, const Action& action);
    // A check box of the options buttons texture at (0, y, 0), showing the
    // checked normal frame when checked, else the normal one. An empty action
    // makes a box whose press only refreshes its frame.
    KUTL::KelvoPointer<Sprite> AddCheckBox(bool checked, const Frame& normal, const Frame& selected,
                                           const Frame& checkedNormal, const Frame& checkedSelected, int32_t y,
                                           const KMAT::Vector3& scale, const std::function<void(bool&)>& action);

    // The current button shows its resting frame, the button at index its
    // selected one (the checked forms for a checked box). An index outside
    // the button list changes nothing.
    void Select(int32_t index);
    // The overlay mask (visible) or 0 on every sprite: buttons, backgrounds,
    // then the other sprites.
    void SetVisible(bool visible);
    // Every background scaled to (ScaleToScreen(2048), ScaleToScreen(1024), 0).
    void LayoutBackgrounds();
    // v x (the Graphics system's width / 1280), truncated toward zero; the
    // width counts as 1280 without a Graphics system.
    int32_t ScaleToScreen(int32_t v) const;

    std::vector<KUTL::KelvoPointer<Entity>> m_backgrounds;
    std::vector<KUTL::KelvoPointer<Entity>> m_sprites;
    std::vector<KUTL::KelvoPointer<Button>> m_buttons;
    int32_t m_selected = 0;
    Action m_backAction;

protected:
    // Plays a named event on the Audio system's shared emitter (volume 1, a
    // new instance); nothing without one.
    void PlayInterfaceSound(const char* event) const;

private:
    KUTL::KelvoPointer<Sprite> MakeSpriteEntity(const std::string& texture, int32_t y,
                                                KUTL::KelvoPointer<Entity>* entity);
    void AttachButton(const KUTL::KelvoPointer<Button>& button, const std::string& texture, int32_t y,
                      const KMAT::Vector3& scale);
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Menu)

KENG_RUNTIME_INCLUDE_FILE()
