/*
 * Builds menus out of sprite entities, moves a selection through their buttons by keyboard or
 * gamepad, and stacks the menus so that one at a time takes input. MenuManager::Update first
 * carries out waiting pops, then updates the top overlay menu, or the top base menu when there are
 * no overlays. Menu::Update turns fresh key and pad presses into the back action, a new selection
 * or the selected button's action. Those actions close a menu through Pop, which merely counts;
 * ProcessPops destroys it later, so a menu outlives the callback that closes it. The ready-made
 * menus differ in their content and in how they read input.
 */
#include "delegate.h"
#include "device/idevice.h"
#include "scene/isprite.h"
#include "window/virtualkeys.h"
#include "xinput/xinput.h"

#include "components/sprite.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "systems/audio.h"
#include "systems/editor.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"

#include "menus/menu.h"
#include "menus/menumanager.h"
#include "menus/menuexitbackbutton.h"
#include "menus/menuexitconfirm.h"
#include "menus/menupause.h"
#include "menus/menuoptions.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

namespace {

// Thumb axes run from -32768 to 32767 and triggers from 0 to 255, so both thresholds sit at about
// 70 percent of full travel.
constexpr SHORT kStickThreshold = 22937;
constexpr BYTE kTriggerThreshold = 178;
const char kBackSound[] = "sfx_ui/sfx_ui_menu_back";
const char kMoveSound[] = "sfx_ui/sfx_ui_menu_move";
const char kSelectSound[] = "sfx_ui/sfx_ui_menu_select";
const char kCheckBoxTexture[] = "Textures\\UI\\t_ui_options_buttons_01.png";

// The input of this and the previous frame, as a menu reads it; everything
// reads as released without an Input system.
class MenuInput {
public:
    // Holds a raw pointer and no reference, so build one as a local for a single update and don't
    // store it.
    explicit MenuInput(const ReferenceObject& object) : m_input(object.GetSystem<Input>().Get()) {}

    bool Key(int key) const { return m_input && m_input->IsTriggered(key); }
    // True on the frame of the press alone: a held button has its bit set in both states and fails
    // the second test.
    bool Button(int pad, WORD bit) const {
        return HasPads() && (Now(pad).wButtons & bit) != 0 && (Before(pad).wButtons & bit) == 0;
    }
    // Each pad is compared with its own past, so a button held on pad 1 doesn't hide a fresh press
    // on pad 0.
    bool AnyPad(WORD bit) const {
        for (int pad = 0; pad < Input::kPadCount; ++pad)
            if (Button(pad, bit)) return true;
        return false;
    }
    // Fires when the stick crosses the threshold: -10000 before and -30000 now gives true, while
    // -30000 in both frames gives false. A held stick thus moves the selection once, and must come
    // back over the threshold to move it again.
    bool StickDown() const {
        return Any([](const XINPUT_GAMEPAD& now, const XINPUT_GAMEPAD& before) {
            return now.sThumbLY < -kStickThreshold && before.sThumbLY >= -kStickThreshold;
        });
    }
    bool StickUp() const {
        return Any([](const XINPUT_GAMEPAD& now, const XINPUT_GAMEPAD& before) {
            return now.sThumbLY > kStickThreshold && before.sThumbLY <= kStickThreshold;
        });
    }
    bool LeftTrigger() const {
        return Any([](const XINPUT_GAMEPAD& now, const XINPUT_GAMEPAD& before) {
            return now.bLeftTrigger > kTriggerThreshold && before.bLeftTrigger <= kTriggerThreshold;
        });
    }
    bool RightTrigger() const {
        return Any([](const XINPUT_GAMEPAD& now, const XINPUT_GAMEPAD& before) {
            return now.bRightTrigger > kTriggerThreshold && before.bRightTrigger <= kTriggerThreshold;
        });
    }

private:
    const XINPUT_GAMEPAD& Now(int pad) const { return m_input->m_xinputStateArray[pad].Gamepad; }
    const XINPUT_GAMEPAD& Before(int pad) const { return m_input->m_lastxinputStateArray[pad].Gamepad; }
    // Must be checked before Now or Before, which index the state arrays without a test of their
    // own.
    bool HasPads() const { return m_input && m_input->m_xinputStateArray && m_input->m_lastxinputStateArray; }
    template <typename Test>
    bool Any(Test test) const {
        if (!HasPads()) return false;
        for (int pad = 0; pad < Input::kPadCount; ++pad)
            if (test(Now(pad), Before(pad))) return true;
        return false;
    }

    Input* m_input;
};

// Gives an empty pointer when there is no engine or no game, so callers test Get() before use.
KUTL::KelvoPointer<MenuManager> MenuManagerOf(const ReferenceObject& object) {
    Engine* engine = object.GetEngine();
    Game* game = engine ? engine->GetGame().Get() : nullptr;
    return game ? game->m_menuManager : KUTL::KelvoPointer<MenuManager>();
}

// An action that pops the manager, when it still exists.
Menu::Action PopAction(const KUTL::KelvoPointer<MenuManager>& manager) {
    // The pointer is captured by value and tested at each call, since the action can be run long
    // after it was made.
    return [manager]() {
        if (MenuManager* menus = manager.Get()) menus->Pop();
    };
}

void ShowFrame(const KUTL::KelvoPointer<Sprite>& sprite, const Menu::Frame& frame) {
    if (Sprite* s = sprite.Get()) s->SetTextureRect(frame.data());
}

// The frame a button shows at rest or selected.
const Menu::Frame& FrameOf(const Menu::Button& button, bool selected) {
    // A plain button fails the cast and falls through to the two ordinary frames, as does an
    // unchecked box.
    if (const auto* box = dynamic_cast<const Menu::CheckBoxButton*>(&button); box && box->m_checked)
        return selected ? box->m_checkedSelectedFrame : box->m_checkedNormalFrame;
    return selected ? button.m_selectedFrame : button.m_normalFrame;
}

void SetMask(const KUTL::KelvoPointer<Sprite>& sprite, int mask) {
    Sprite* s = sprite.Get();
    // A mask of 0 puts the sprite on no layer, which is how SetVisible hides it while its entity
    // stays alive.
    if (KelvoGFX::iSprite* graphics = s ? s->m_sprite.Get() : nullptr) graphics->SetLayerMask(mask);
}

// Anchors and the overlay mask on a menu sprite's graphics sprite.
void Place(const KUTL::KelvoPointer<Sprite>& sprite, int8_t spriteAlignment, int8_t screenAlignment) {
    Sprite* s = sprite.Get();
    KelvoGFX::iSprite* graphics = s ? s->m_sprite.Get() : nullptr;
    // Nothing is remembered for later in this case: a sprite without a graphics sprite keeps
    // neither the anchors nor the mask.
    if (!graphics) return;
    graphics->SetSpriteAlignment(spriteAlignment);
    graphics->SetScreenAlignment(screenAlignment);
    graphics->SetLayerMask(Menu::kOverlayLayerMask);
}

}  // namespace

// ---- Menu ----

Menu::~Menu() {
    // The engine holds the entities by name, so letting go of the pointers would leave the sprites
    // in the scene. Each entity has to be removed by the unique name MakeSpriteEntity gave it.
    // Without an engine just the lists are emptied.
    Engine* engine = GetEngine();
    if (engine) {
        for (const KUTL::KelvoPointer<Button>& button : m_buttons) {
            // A button stores its sprite and not the entity, so the entity is reached through the
            // sprite's owner.
            Sprite* sprite = button.Get() ? button->m_buttonSprite.Get() : nullptr;
            Entity* owner = sprite ? sprite->GetOwner().Get() : nullptr;
            if (owner) engine->RemoveEntity(owner->m_name);
        }
        for (const auto* list : {&m_backgrounds, &m_sprites})
            for (const KUTL::KelvoPointer<Entity>& entity : *list)
                if (Entity* e = entity.Get()) engine->RemoveEntity(e->m_name);
    }
    m_buttons.clear();
    m_backgrounds.clear();
    m_sprites.clear();
    m_backAction = nullptr;
}

KUTL::MetaType* Menu::GetMeta() const { return KUTL::MetaOf<Menu>(); }

void Menu::PlayInterfaceSound(const char* event) const {
    KUTL::KelvoPointer<Audio> audio = GetSystem<Audio>();
    // All menus share the one emitter that Audio creates; without it the sound is skipped and the
    // menu goes on working.
    KAUD::Emitter* emitter = audio.Get() ? audio->m_sharedEmitter.Get() : nullptr;
    if (emitter) emitter->PlayEvent(event, 1.0f, false);
}

// The order matters: back comes first and ends the update, then the selection moves, then the
// button selected by that move may be activated in the same frame.
void Menu::Update(float dt) {
    (void)dt;
    const MenuInput input(*this);
    if ((input.Key(VK_ESCAPE) || input.AnyPad(XINPUT_GAMEPAD_B)) && m_backAction) {
        PlayInterfaceSound(kBackSound);
        // Copied because the action may assign m_backAction, which would destroy the function
        // object while it runs.
        const Action back = m_backAction;
        back();
        return;
    }
    const int32_t count = static_cast<int32_t>(m_buttons.size());
    // The wrapping below needs at least one button: with count 0 the last index would be -1.
    if (count == 0) return;

    // An offset from m_selected, where 0 means stay. Down wraps at the end: with 3 buttons and 2
    // selected, step is -2, which leads to 0.
    int32_t step = 0;
    if (input.Key(VK_DOWN) || input.AnyPad(XINPUT_GAMEPAD_DPAD_DOWN) || input.StickDown())
        step = m_selected + 1 == count ? -m_selected : 1;
    if (input.Key(VK_UP) || input.AnyPad(XINPUT_GAMEPAD_DPAD_UP) || input.StickUp()) {
        // Starts from the result of Down, so pressing both cancels out: with 1 selected, step 1
        // gives target 1 and step 0. Up alone from 0 gives target -1, which wraps to count - 1.
        int32_t target = m_selected + step - 1;
        if (target < 0) target = count - 1;
        step = target - m_selected;
    }
    // The triggers jump to the first and last button and overwrite any step made above; with both
    // pressed the right one wins, as it is tested last.
    if (input.LeftTrigger()) step = -m_selected;
    if (input.RightTrigger()) step = count - 1 - m_selected;
    // A move that ends where it began is silent, such as Down in a menu with a single button.
    if (step != 0) {
        PlayInterfaceSound(kMoveSound);
        Select(m_selected + step);
    }

    // Activation by gamepad is read from pad 0 alone, although any pad can move the selection or
    // go back.
    if (input.Key(VK_RETURN) || input.Key(VK_SPACE) || input.Button(0, XINPUT_GAMEPAD_A)) {
        PlayInterfaceSound(kSelectSound);
        if (m_selected >= 0 && m_selected < count) {
            // A copy: the action may change the button list.
            const Action action = m_buttons[static_cast<size_t>(m_selected)]->m_action;
            if (action) action();
        }
    }
    // Repeated each update so that the backgrounds follow a change of screen width. It also
    // touches this menu after the action has run, so an action has to close the menu through the
    // deferred Pop and not destroy it directly.
    LayoutBackgrounds();
}

// Creates the entity, its sprite and its height for the three Add paths. The entity is handed out
// through made because callers need it for the scale and the lists; it is set even when creation
// failed, so they must test it.
KUTL::KelvoPointer<Sprite> Menu::MakeSpriteEntity(const std::string& texture, int32_t y,
                                                  KUTL::KelvoPointer<Entity>* made) {
    KUTL::KelvoPointer<Entity> entity = CreateEntity(MakeUniqueEntityName("UniqueName_"));
    if (made) *made = entity;
    Entity* e = entity.Get();
    if (!e) return KUTL::KelvoPointer<Sprite>();
    KUTL::KelvoPointer<Sprite> sprite = e->AddComponent<Sprite>();
    if (Sprite* s = sprite.Get()) s->SetTexture(texture);
    if (Transform* transform = e->GetTransform().Get())
        transform->SetTranslation(KMAT::Vector3(0.0f, static_cast<float>(y), 0.0f));
    return sprite;
}

// Multiplies the scale the transform already has, where AddSpriteAt replaces it. The entity joins
// m_backgrounds, so this scale lasts until LayoutBackgrounds next overwrites it.
KUTL::KelvoPointer<Sprite> Menu::AddSprite(const std::string& texture, const KMAT::Vector3& scale) {
    KUTL::KelvoPointer<Entity> entity;
    KUTL::KelvoPointer<Sprite> sprite = MakeSpriteEntity(texture, 0, &entity);
    if (!entity.Get()) return sprite;
    if (Transform* transform = entity->GetTransform().Get()) {
        const KMAT::Vector3& size = transform->GetScale();
        transform->SetScale(KMAT::Vector3(size.x * scale.x, size.y * scale.y, size.z * scale.z));
    }
    m_backgrounds.push_back(entity);
    return sprite;
}

// Entities in m_sprites are left alone by LayoutBackgrounds, so the scale given here stays as it
// is at any screen width.
KUTL::KelvoPointer<Sprite> Menu::AddSpriteAt(const std::string& texture, int32_t y, const KMAT::Vector3& scale) {
    KUTL::KelvoPointer<Entity> entity;
    KUTL::KelvoPointer<Sprite> sprite = MakeSpriteEntity(texture, y, &entity);
    if (!entity.Get()) return sprite;
    if (Transform* transform = entity->GetTransform().Get()) transform->SetScale(scale);
    m_sprites.push_back(entity);
    return sprite;
}

// The button's frames must be filled in beforehand, since its resting frame is shown here. The
// button is listed even if its entity could not be made, so button indexes follow the order of the
// Add calls.
void Menu::AttachButton(const KUTL::KelvoPointer<Button>& button, const std::string& texture, int32_t y,
                        const KMAT::Vector3& scale) {
    KUTL::KelvoPointer<Entity> entity;
    button->m_buttonSprite = MakeSpriteEntity(texture, y, &entity);
    ShowFrame(button->m_buttonSprite, FrameOf(*button, false));
    if (Entity* e = entity.Get())
        if (Transform* transform = e->GetTransform().Get()) transform->SetScale(scale);
    m_buttons.push_back(button);
}

KUTL::KelvoPointer<Sprite> Menu::AddButton(const std::string& texture, const Frame& normal, const Frame& selected,
                                           int32_t y, const KMAT::Vector3& scale, const Action& action) {
    KUTL::KelvoPointer<Button> button(new Button());
    button->m_normalFrame = normal;
    button->m_selectedFrame = selected;
    button->m_action = action;
    AttachButton(button, texture, y, scale);
    // Handed back so that the caller can anchor the sprite with Place, which this method doesn't
    // do.
    return button->m_buttonSprite;
}

KUTL::KelvoPointer<Sprite> Menu::AddCheckBox(bool checked, const Frame& normal, const Frame& selected,
                                             const Frame& checkedNormal, const Frame& checkedSelected, int32_t y,
                                             const KMAT::Vector3& scale,
                                             const std::function<void(bool&)>& action) {
    KUTL::KelvoPointer<CheckBoxButton> box(new CheckBoxButton());
    box->m_checked = checked;
    box->m_normalFrame = normal;
    box->m_selectedFrame = selected;
    box->m_checkedNormalFrame = checkedNormal;
    box->m_checkedSelectedFrame = checkedSelected;
    // The check-box wrapper: the caller's action gets the selected box's flag,
    // then the frame is refreshed.
    const KUTL::KelvoPointer<Menu> self = m_self;
    // The box is looked up through the menu's selection when the action runs, not captured. The
    // action therefore works on whichever button is selected at that time, and does nothing to the
    // flag if that is no check box.
    box->m_action = [self, action]() {
        Menu* menu = self.Get();
        if (!menu) return;
        const int32_t index = menu->m_selected;
        if (index >= 0 && index < static_cast<int32_t>(menu->m_buttons.size()))
            if (auto* selectedBox = dynamic_cast<CheckBoxButton*>(menu->m_buttons[static_cast<size_t>(index)].Get()))
                if (action) action(selectedBox->m_checked);
        // Selecting the same index again redraws the box from its new flag: going from unchecked
        // to checked replaces m_selectedFrame with m_checkedSelectedFrame.
        menu->Select(menu->m_selected);
    };
    AttachButton(box, kCheckBoxTexture, y, scale);
    return box->m_buttonSprite;
}

// An index out of range is ignored and the old selection stays. The old button gets its resting
// frame before the new one is highlighted, so reselecting the same index still ends with the
// selected frame.
void Menu::Select(int32_t index) {
    const int32_t count = static_cast<int32_t>(m_buttons.size());
    if (index < 0 || index >= count) return;
    // The old index is tested as well, because it need not fit the present button list.
    if (m_selected >= 0 && m_selected < count) {
        const Button& current = *m_buttons[static_cast<size_t>(m_selected)];
        ShowFrame(current.m_buttonSprite, FrameOf(current, false));
    }
    m_selected = index;
    const Button& chosen = *m_buttons[static_cast<size_t>(m_selected)];
    ShowFrame(chosen.m_buttonSprite, FrameOf(chosen, true));
}

void Menu::SetVisible(bool visible) {
    // Showing writes the overlay mask to each sprite and doesn't restore an earlier one, so a
    // sprite given a different mask loses it here.
    const int mask = visible ? kOverlayLayerMask : 0;
    for (const KUTL::KelvoPointer<Button>& button : m_buttons)
        if (button.Get()) SetMask(button->m_buttonSprite, mask);
    for (const auto* list : {&m_backgrounds, &m_sprites})
        for (const KUTL::KelvoPointer<Entity>& entity : *list)
            if (Entity* e = entity.Get()) SetMask(e->GetComponent<Sprite>(), mask);
}

// Sizes are written for a screen 1280 wide: at 1920 the factor is 1.5 and 2048 becomes 3072. The
// fraction is cut off, and without Graphics the value comes back unchanged.
int32_t Menu::ScaleToScreen(int32_t v) const {
    KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>();
    const float width = graphics.Get() ? static_cast<float>(graphics->m_width) : 1280.0f;
    return static_cast<int32_t>(width / 1280.0f * static_cast<float>(v));
}

void Menu::LayoutBackgrounds() {
    // Both sides scale with the width, so the background keeps its 2:1 shape whatever the screen
    // height is: 3072 by 1536 at a width of 1920.
    const KMAT::Vector3 scale(static_cast<float>(ScaleToScreen(2048)), static_cast<float>(ScaleToScreen(1024)), 0.0f);
    for (const KUTL::KelvoPointer<Entity>& entity : m_backgrounds)
        if (Entity* e = entity.Get())
            if (Transform* transform = e->GetTransform().Get()) transform->SetScale(scale);
}

// ---- MenuManager ----

KUTL::MetaType* MenuManager::GetMeta() const { return KUTL::MetaOf<MenuManager>(); }

void MenuManager::Initialize() {
    Engine* engine = GetEngine();
    Game* game = engine ? engine->GetGame().Get() : nullptr;
    if (!game) return;
    const KUTL::KelvoPointer<MenuManager> self = m_self;
    // Waiting pops are also carried out when the game signals a level load, without waiting for
    // the next Update. With no game there is no connection, and Update alone handles them.
    game->m_levelLoadingSignal.Connect(KUTL::MakeDelegate(self, &MenuManager::ProcessPops));
}

void MenuManager::Update(float dt) {
    // Comes first so that a menu popped during the last frame is gone before input is read again.
    ProcessPops();
    if (!m_overlayMenus.empty()) {
        // The raw pointer refers to the menu and not to the vector's element, so a Push from
        // inside this update may grow the vector without disturbing the call.
        if (Menu* top = m_overlayMenus.back().Get()) top->Update(dt);
    } else if (!m_baseMenus.empty()) {
        if (Menu* top = m_baseMenus.back().Get()) top->Update(dt);
    }
}

KUTL::KelvoPointer<Menu> MenuManager::Push(const KUTL::KelvoPointer<Menu>& menu) {
    // Hides the overlay that was on top; base menus stay visible beneath. ProcessPops shows it
    // again once it is back on top.
    if (!m_overlayMenus.empty())
        if (Menu* top = m_overlayMenus.back().Get()) top->SetVisible(false);
    m_overlayMenus.push_back(menu);
    return menu;
}

// Counts a request and names no menu: what closes is whatever is on top when ProcessPops runs,
// including a menu pushed after this call.
void MenuManager::Pop() { ++m_overlayPopCount; }

void MenuManager::ProcessPops() {
    Engine* engine = GetEngine();
    auto close = [engine](std::vector<KUTL::KelvoPointer<Menu>>& stack, int32_t& count) {
        // The count is run down to 0 even if the stack empties first: 3 requests on 2 menus close
        // both and drop the third, so it can't close a menu pushed later.
        for (; count > 0; --count) {
            if (stack.empty()) continue;
            // Taken off the stack before it is destroyed, so code run by the destruction no longer
            // finds the menu there.
            const KUTL::KelvoPointer<Menu> top = stack.back();
            stack.pop_back();
            if (Menu* menu = top.Get(); menu && engine) engine->m_factory.DestroyObject(menu->m_objectID);
        }
    };
    close(m_baseMenus, m_basePopCount);
    close(m_overlayMenus, m_overlayPopCount);
    // Runs at every call, not just after a pop, so the top menu of each stack is made visible
    // again even if something else hid it.
    if (!m_baseMenus.empty())
        if (Menu* top = m_baseMenus.back().Get()) top->SetVisible(true);
    if (!m_overlayMenus.empty())
        if (Menu* top = m_overlayMenus.back().Get()) top->SetVisible(true);
}

// ---- the ready-made menus ----

KUTL::MetaType* MenuExitBackButton::GetMeta() const { return KUTL::MetaOf<MenuExitBackButton>(); }

// Replaces Menu::Update without calling it, so buttons and m_backAction play no part here; any of
// these keys, or A or B on any pad, closes the menu.
void MenuExitBackButton::Update(float dt) {
    (void)dt;
    const MenuInput input(*this);
    if (input.Key(VK_BACK) || input.Key(VK_ESCAPE) || input.Key(VK_SPACE) || input.Key(VK_RETURN) ||
        input.AnyPad(XINPUT_GAMEPAD_A) || input.AnyPad(XINPUT_GAMEPAD_B)) {
        PlayInterfaceSound(kBackSound);
        if (MenuManager* menus = MenuManagerOf(*this).Get()) menus->Pop();
    }
    LayoutBackgrounds();
}

KUTL::MetaType* MenuExitConfirm::GetMeta() const { return KUTL::MetaOf<MenuExitConfirm>(); }

void MenuExitConfirm::Initialize() {
    const KUTL::KelvoPointer<MenuManager> manager = MenuManagerOf(*this);
    const char kText[] = "Textures\\UI\\t_ui_exit_confirm_text_00.png";
    const KMAT::Vector3 buttonScale(128.0f, 32.0f, 1.0f);

    // AddSpriteAt keeps the panel out of m_backgrounds, so it isn't stretched to the screen.
    KUTL::KelvoPointer<Sprite> panel =
        AddSpriteAt("Textures\\UI\\t_ui_exit_confirm_00.png", -5, KMAT::Vector3(256.0f, 150.0f, 0.0f));
    ShowFrame(panel, {0.0f, 0.0f, 255.0f, 128.0f});
    Place(panel, 4, 4);

    // Without a confirm action the button does nothing (the menu stays).
    const KUTL::KelvoPointer<MenuExitConfirm> self = m_self;
    Place(AddButton(kText, {0.0f, 0.0f, 128.0f, 32.0f}, {137.0f, 0.0f, 128.0f, 32.0f}, -16, buttonScale,
                    [self]() {
                        // The confirm action is read at the press, so SetConfirmAction may be
                        // called after Initialize. It is copied before the call because it may
                        // replace itself, and it must close the menu on its own, as nothing here
                        // pops.
                        MenuExitConfirm* menu = self.Get();
                        if (!menu || !menu->m_confirmAction) return;
                        const Action confirm = menu->m_confirmAction;
                        confirm();
                    }),
          1, 4);
    Place(AddButton(kText, {256.0f, 0.0f, 128.0f, 32.0f}, {376.0f, 0.0f, 128.0f, 32.0f}, 32, buttonScale,
                    PopAction(manager)),
          1, 4);
    // Going back does the same as the second button: the menu closes and m_confirmAction is not
    // run.
    m_backAction = PopAction(manager);
}

void MenuExitConfirm::SetConfirmAction(const Action& action) { m_confirmAction = action; }

KUTL::MetaType* MenuPause::GetMeta() const { return KUTL::MetaOf<MenuPause>(); }

void MenuPause::Update(float dt) {
    // Start works as a further back button. The return keeps Menu::Update from running the back
    // action a second time when B is pressed in the same frame, which would count two pops.
    if (MenuInput(*this).AnyPad(XINPUT_GAMEPAD_START) && m_backAction) {
        PlayInterfaceSound(kBackSound);
        const Action back = m_backAction;
        back();
        return;
    }
    Menu::Update(dt);
}

KUTL::MetaType* MenuOptions::GetMeta() const { return KUTL::MetaOf<MenuOptions>(); }

// Sets just the way out; the picture and check boxes come from Build, which has to be called
// separately and adds a second set if called again.
void MenuOptions::Initialize() { m_backAction = PopAction(MenuManagerOf(*this)); }

void MenuOptions::Build() {
    AddSprite("Textures\\UI\\t_ui_options_00.png", KMAT::Vector3(1.0f, 1.0f, 1.0f));

    Engine* engine = GetEngine();
    const KUTL::KelvoPointer<Game> game = engine ? engine->GetGame() : KUTL::KelvoPointer<Game>();
    const KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>();
    const KUTL::KelvoPointer<Editor> editor = GetSystem<Editor>();
    KelvoGFX::iDevice* device = Graphics::DeviceOf(*this);
    const KMAT::Vector3 scale(256.0f, 30.0f, 1.0f);

    auto fullScreen = [engine, graphics, editor](bool& checked) {
        // Returning before the flag changes leaves the box as it was, so the redraw in the wrapper
        // shows the same state.
        if (engine && engine->m_launchOptions.openEditor) {
            if (Editor* e = editor.Get())
                e->PostError("Fullscreen Set Failed", "While the editor is active, fullscreen can't be set");
            return;
        }
        checked = !checked;
        // Only the wish is recorded here, while the box's first state is read from the device.
        if (Graphics* g = graphics.Get()) g->m_fullScreen = checked;
    };
    // A checked box means muted. Unchecking sets full volume, not the earlier one, and holds it
    // back while the general mute is on.
    auto music = [game](bool& checked) {
        Game* g = game.Get();
        if (!g) return;
        checked = !checked;
        if (checked) {
            g->m_musicVolume = 0.0f;
            g->m_musicMuted = true;
        } else {
            g->m_musicMuted = false;
            if (!g->m_muted) g->m_musicVolume = 1.0f;
        }
    };
    // Silences both categories but leaves m_musicMuted alone, so the music choice survives: with
    // music muted, switching this on and off brings effects back to 1 and keeps music at 0.
    auto mute = [game](bool& checked) {
        Game* g = game.Get();
        if (!g) return;
        checked = !checked;
        if (checked) {
            g->m_musicVolume = 0.0f;
            g->m_effectsVolume = 0.0f;
            g->m_muted = true;
        } else {
            g->m_effectsVolume = 1.0f;
            if (!g->m_musicMuted) g->m_musicVolume = 1.0f;
            g->m_muted = false;
        }
    };

    // Each box uses two rows of the texture, 30 apart: unchecked at 0, 60 and 120, checked at 30,
    // 90 and 150. The selected look is at 256 in the same row.
    Place(AddCheckBox(device && device->IsFullscreen(), {0, 0, 256, 30}, {256, 0, 256, 30}, {0, 30, 256, 30},
                      {256, 30, 256, 30}, -40, scale, fullScreen),
          1, 4);
    Place(AddCheckBox(game.Get() && game->m_musicMuted, {0, 60, 256, 30}, {256, 60, 256, 30}, {0, 90, 256, 30},
                      {256, 90, 256, 30}, 0, scale, music),
          1, 4);
    Place(AddCheckBox(game.Get() && game->m_muted, {0, 120, 256, 30}, {256, 120, 256, 30}, {0, 150, 256, 30},
                      {256, 150, 256, 30}, 40, scale, mute),
          1, 4);
    // Buttons are attached in their resting look, so the first one is highlighted here.
    if (!m_buttons.empty()) Select(0);
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Menu>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Menu, "Menu")

template <>
void KUTL::RegisterMeta<KENG::MenuManager>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::MenuManager, "MenuManager")

template <>
void KUTL::RegisterMeta<KENG::MenuExitBackButton>(KUTL::MetaType& meta) {
    // The ready-made menus record Menu as their direct base; the link to ReferenceObject comes
    // from Menu's own record.
    meta.AddBase(KUTL::MetaOf<KENG::Menu>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::MenuExitBackButton, "MenuExitBackButton")

template <>
void KUTL::RegisterMeta<KENG::MenuExitConfirm>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Menu>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::MenuExitConfirm, "MenuExitConfirm")

template <>
void KUTL::RegisterMeta<KENG::MenuPause>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Menu>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::MenuPause, "MenuPause")

template <>
void KUTL::RegisterMeta<KENG::MenuOptions>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Menu>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::MenuOptions, "MenuOptions")
