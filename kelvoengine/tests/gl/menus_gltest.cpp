// The menu framework and the ready-made menus on the engine fixture with
// scripted input: textures written into the fixture tree, the interface
// sounds counted on the audio layer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/sprite.h"
#include "components/transform.h"
#include "menus/menu.h"
#include "menus/menuexitbackbutton.h"
#include "menus/menuexitconfirm.h"
#include "menus/menumanager.h"
#include "menus/menuoptions.h"
#include "menus/menupause.h"
#include "systems/editor.h"
#include "systems/graphics.h"
#include "uifixture.h"

namespace {

using KMAT::Vector3;
using KUTL::KelvoPointer;
using Frame = KENG::Menu::Frame;

// Menus name their textures with backslashes, while WriteTexture is given the same files with
// forward slashes.
constexpr const char* kButtons = "Textures\\UI\\buttons.png";
constexpr const char* kPicture = "Textures\\UI\\picture.png";
// Tap takes these strings as they are. A Play script needs a frame number in front and the
// direction inside, so key 0x28 is written there as 1 key down 0x28.
const char kDown[] = "key 0x28";
const char kUp[] = "key 0x26";
const char kEnter[] = "key 0x0D";
const char kEscape[] = "key 0x1B";

// Fixture for the menu tests. Two textures of known size are written for each test, so the
// expected frames and scales can be worked out by hand. Button actions append to m_pressed, and
// m_sounds holds the sound totals at the last call of NewSounds, so a test can look at just what
// its latest input caused.
class MenuTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        WriteTexture("Textures/UI/buttons.png", 256, 128);
        WriteTexture("Textures/UI/picture.png", 640, 360);
    }

    KENG::MenuManager& Manager() { return *Game().m_menuManager; }

    template <typename T = KENG::Menu>
    KelvoPointer<T> Make(const char* type) {
        KelvoPointer<T> menu = Engine().m_factory.Create(type).template DynamicCast<T>();
        // A failed cast leaves a null pointer, which is returned without being initialized.
        if (menu.Get()) menu->Initialize();
        return menu;
    }
    // A menu of count buttons; button i shows frame (0, 16 i, 64, 16) at rest
    // and (64, 16 i, 64, 16) selected, and its action records i.
    KelvoPointer<KENG::Menu> MenuOfButtons(int count, const char* type = "Menu") {
        KelvoPointer<KENG::Menu> menu = Make(type);
        for (int i = 0; i < count; ++i) {
            const float y = 16.0f * static_cast<float>(i);
            // The action captures i by value, as each button needs its own number, and this by
            // pointer, so it may run only while the fixture exists.
            menu->AddButton(kButtons, {0, y, 64, 16}, {64, y, 64, 16}, 20 * i, Vector3(64, 16, 1),
                            [this, i]() { m_pressed.push_back(i); });
        }
        return menu;
    }
    KelvoPointer<KENG::Sprite> ButtonSprite(const KelvoPointer<KENG::Menu>& menu, int index) {
        return menu->m_buttons[static_cast<size_t>(index)]->m_buttonSprite;
    }
    // A mask of 0 means that the sprite is hidden. Visible menu sprites carry kOverlayLayerMask.
    static int Mask(const KelvoPointer<KENG::Sprite>& sprite) { return sprite->m_sprite->GetLayerMask(); }

    // Sound counts since the last call: move, select, back.
    std::array<int, 3> NewSounds() {
        const std::array<int, 3> now = {Played(kMove), Played(kSelect), Played(kBack)};
        std::array<int, 3> since;
        for (int i = 0; i < 3; ++i) since[i] = now[i] - m_sounds[i];
        // Each call moves the baseline, so calling it and ignoring the result discards the sounds
        // of the setup. If the move total was 4 at the last call and is 5 now, this call gives 1
        // and the next one 0.
        m_sounds = now;
        return since;
    }

    std::vector<int> m_pressed;
    std::array<int, 3> m_sounds{};
};

using Counts = std::array<int, 3>;

TEST_F(MenuTest, ArrowsStepWithWrapAroundAndCancelEachOther) {
    Start();
    auto menu = MenuOfButtons(3);
    Manager().Push(menu);
    Play("", 1);
    NewSounds();
    EXPECT_EQ(menu->m_selected, 0);

    struct Step {
        std::vector<std::string> inputs;
        int selected;
        int moves;
    };
    // The steps build on each other, each starting from the selection left by the one before. Down
    // past button 2 wraps to 0, and Up from 0 wraps to 2. Both directions in one frame leave the
    // selection alone and play nothing. Pads 2 and 3 move the selection as well as the keyboard
    // does.
    for (const Step& step : {Step{{kDown}, 1, 1}, Step{{kDown}, 2, 1}, Step{{kDown}, 0, 1}, Step{{kUp}, 2, 1},
                             Step{{kDown, kUp}, 2, 0}, Step{{"pad 2 down"}, 0, 1}, Step{{"pad 3 up"}, 2, 1},
                             Step{{kUp}, 1, 1}, Step{{kDown, kUp}, 1, 0}}) {
        Tap(step.inputs);
        EXPECT_EQ(menu->m_selected, step.selected) << step.inputs[0];
        EXPECT_EQ(NewSounds(), (Counts{step.moves, 0, 0})) << step.inputs[0];
    }
    // The new button shows its selected frame, the old one its resting frame.
    EXPECT_EQ(Shown(ButtonSprite(menu, 1)), (Frame{64, 16, 64, 16}));
    EXPECT_EQ(Shown(ButtonSprite(menu, 2)), (Frame{0, 32, 64, 16}));
    EXPECT_EQ(Shown(ButtonSprite(menu, 0)), (Frame{0, 0, 64, 16}));
}

TEST_F(MenuTest, TriggersJumpToTheEndsOnceWhenTheyCross) {
    Start();
    auto menu = MenuOfButtons(4);
    Manager().Push(menu);
    // Starting between the ends makes a jump in either direction a real change.
    menu->Select(1);
    Play("", 1);
    NewSounds();
    // Both in one frame: the right trigger wins. Held, they act no more.
    Play("1 pad 0 trigger left 179\n1 pad 1 trigger right 255\n", 3);
    // From button 1 the left trigger would lead to 0 and the right one to 3. Ending at 3 with a
    // single move sound over three frames shows that one jump was made and that holding the
    // triggers did not repeat it.
    EXPECT_EQ(menu->m_selected, 3);
    EXPECT_EQ(NewSounds(), (Counts{1, 0, 0}));
    // The left trigger has to be let go first, since it acts on crossing the threshold and not on
    // being held. The right one is still held at 255 and no longer gets in the way.
    Play("1 pad 0 trigger left 0\n2 pad 0 trigger left 200\n", 3);
    EXPECT_EQ(menu->m_selected, 0);
    EXPECT_EQ(NewSounds(), (Counts{1, 0, 0}));
    // At the first button the left trigger does nothing; 178 is no crossing.
    Play("1 pad 0 trigger left 0\n2 pad 0 trigger left 255\n", 2);
    Play("1 pad 1 trigger right 0\n2 pad 1 trigger right 178\n", 2);
    EXPECT_EQ(menu->m_selected, 0);
    EXPECT_EQ(NewSounds(), (Counts{0, 0, 0}));
}

TEST_F(MenuTest, AHeldStickMovesOnceUntilItReturns) {
    Start();
    auto menu = MenuOfButtons(3);
    Manager().Push(menu);
    // Held for five frames just past the threshold, the stick moves the selection one step, from 0
    // to 1.
    Play("1 pad 1 stick left 0 -22938\n", 5);
    EXPECT_EQ(menu->m_selected, 1);
    // Back inside the threshold, then out again; then up past it.
    Play("1 pad 1 stick left 0 -22937\n2 pad 1 stick left 0 -32768\n", 4);
    EXPECT_EQ(menu->m_selected, 2);
    // Going straight from full down to up counts as a new push, without a frame at rest between
    // them.
    Play("1 pad 1 stick left 0 22938\n", 3);
    EXPECT_EQ(menu->m_selected, 1);
    // One move for each push of the stick: 0 to 1, 1 to 2, and back to 1.
    EXPECT_EQ(NewSounds(), (Counts{3, 0, 0}));
}

TEST_F(MenuTest, OnlyPadZeroSelectsAndEveryPadGoesBack) {
    Start();
    auto menu = MenuOfButtons(2);
    int backs = 0;
    // Captures a local by reference, so the action may run only while this test body is active.
    menu->m_backAction = [&backs]() { ++backs; };
    Manager().Push(menu);
    Play("", 1);
    NewSounds();
    Tap({"pad 1 a"});
    Tap({"pad 2 a"});
    Tap({"pad 3 a"});
    EXPECT_TRUE(m_pressed.empty());
    EXPECT_EQ(NewSounds(), (Counts{0, 0, 0}));
    Tap({"pad 0 a"});
    Tap({kDown, "key 0x20"});  // a move and a select act on the new button
    EXPECT_EQ(m_pressed, (std::vector<int>{0, 1}));
    // The one move is the Down key. The two selects are pad 0 on button 0 and the space key on
    // button 1.
    EXPECT_EQ(NewSounds(), (Counts{1, 2, 0}));
    for (const char* pad : {"pad 0 b", "pad 3 b"}) Tap({pad});
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(NewSounds(), (Counts{0, 0, 2}));
}

TEST_F(MenuTest, BackEndsTheUpdateAndWithoutAnActionIsIgnored) {
    Start();
    auto menu = MenuOfButtons(2);
    menu->AddSprite(kPicture, Vector3(1, 1, 1));
    Manager().Push(menu);
    Play("", 1);
    NewSounds();
    auto background = menu->m_backgrounds[0]->GetTransform();
    // The size comes from the screen and not from the picture, which is 640 by 360: a background
    // is 2048 wide on a 1280 screen, so a 640 screen gives 2048 * 640 / 1280 = 1024.
    ASSERT_FLOAT_EQ(background->GetScale().x, 1024.0f);  // laid out for a 640-wide screen

    // No back action: Escape is ignored and the frame goes on.
    Tap({kEscape, kDown});
    EXPECT_EQ(menu->m_selected, 1);
    EXPECT_EQ(NewSounds(), (Counts{1, 0, 0}));

    int backs = 0;
    menu->m_backAction = [&backs]() { ++backs; };
    // A marker value: a layout would overwrite it with 1024, so finding 7 afterwards shows that
    // the update returned before laying out the backgrounds.
    background->SetScale(Vector3(7, 7, 7));
    // Back, Down and Enter arrive in the same frame. Back is handled first and ends the update, so
    // the selection stays at 1 and no button action runs.
    Play("1 key down 0x1B\n1 key down 0x28\n1 key down 0x0D\n", 1);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(menu->m_selected, 1);
    EXPECT_TRUE(m_pressed.empty());
    EXPECT_EQ(NewSounds(), (Counts{0, 0, 1}));
    EXPECT_FLOAT_EQ(background->GetScale().x, 7.0f);
    Play("1 key up 0x1B\n1 key up 0x28\n1 key up 0x0D\n", 1);
}

TEST_F(MenuTest, AMenuWithoutButtonsReactsOnlyToBack) {
    Start();
    auto menu = Make("Menu");
    auto picture = menu->AddSprite(kPicture, Vector3(2, 0.5f, 1));
    // The texture's size times the scale, at the origin.
    auto transform = menu->m_backgrounds[0]->GetTransform();
    // The picture is 640 by 360, so the scale of 2 and 0.5 gives 1280 by 180.
    EXPECT_FLOAT_EQ(transform->GetScale().x, 1280.0f);
    EXPECT_FLOAT_EQ(transform->GetScale().y, 180.0f);
    EXPECT_FLOAT_EQ(transform->GetScale().z, 0.0f);
    Manager().Push(menu);
    Play("", 1);
    NewSounds();
    Tap({kDown, kEnter, kUp});
    Play("1 pad 0 trigger right 255\n", 1);
    // A layout on this screen would have set 1024, so 1280 shows that the update of a menu without
    // buttons leaves the backgrounds alone.
    EXPECT_FLOAT_EQ(transform->GetScale().x, 1280.0f);  // not laid out
    EXPECT_EQ(NewSounds(), (Counts{0, 0, 0}));
    int backs = 0;
    menu->m_backAction = [&backs]() { ++backs; };
    Tap({kEscape});
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(NewSounds(), (Counts{0, 0, 1}));
}

TEST_F(MenuTest, SelectShowsFramesAndIgnoresIndexesOutsideTheList) {
    Start();
    auto menu = MenuOfButtons(2);
    EXPECT_EQ(Shown(ButtonSprite(menu, 0)), (Frame{0, 0, 64, 16}));  // built at rest
    menu->Select(1);
    EXPECT_EQ(Shown(ButtonSprite(menu, 1)), (Frame{64, 16, 64, 16}));
    EXPECT_EQ(Shown(ButtonSprite(menu, 0)), (Frame{0, 0, 64, 16}));
    // One below the first index, one past the last, and far outside: each is dropped and the
    // current button keeps its selected frame.
    for (int index : {-1, 2, 100}) {
        menu->Select(index);
        EXPECT_EQ(menu->m_selected, 1) << index;
    }
    EXPECT_EQ(Shown(ButtonSprite(menu, 1)), (Frame{64, 16, 64, 16}));

    // A check box: its action gets the flag, then its frame follows it; one
    // made with an empty action only refreshes.
    WriteTexture("Textures/UI/t_ui_options_buttons_01.png", 512, 180);
    // The four frames are, in order, unchecked at rest, unchecked and selected, checked at rest,
    // checked and selected. The box starts checked, so it first shows the third one, at (0, 30).
    auto box = menu->AddCheckBox(true, {0, 0, 256, 30}, {256, 0, 256, 30}, {0, 30, 256, 30}, {256, 30, 256, 30}, 40,
                                 Vector3(256, 30, 1), [](bool& checked) { checked = !checked; });
    auto still = menu->AddCheckBox(false, {0, 60, 256, 30}, {256, 60, 256, 30}, {0, 90, 256, 30},
                                   {256, 90, 256, 30}, 80, Vector3(256, 30, 1), nullptr);
    EXPECT_EQ(box->m_textureName, "Textures\\UI\\t_ui_options_buttons_01.png");
    EXPECT_EQ(Shown(box), (Frame{0, 30, 256, 30}));  // checked, at rest
    EXPECT_EQ(Shown(still), (Frame{0, 60, 256, 30}));
    menu->Select(2);
    EXPECT_EQ(Shown(box), (Frame{256, 30, 256, 30}));
    // Runs the action directly, without input. The lambda turns the flag from true to false, and
    // the refresh after it moves the still selected box from its fourth frame to its second.
    menu->m_buttons[2]->m_action();
    auto* checkBox = dynamic_cast<KENG::Menu::CheckBoxButton*>(menu->m_buttons[2].Get());
    EXPECT_FALSE(checkBox->m_checked);
    EXPECT_EQ(Shown(box), (Frame{256, 0, 256, 30}));
    menu->Select(3);
    EXPECT_EQ(Shown(box), (Frame{0, 0, 256, 30}));
    // The flag does not change with an empty action, so the box stays unchecked and shows its
    // second frame, at (256, 60).
    menu->m_buttons[3]->m_action();
    EXPECT_EQ(Shown(still), (Frame{256, 60, 256, 30}));
    EXPECT_EQ(menu->m_selected, 3);
}

TEST_F(MenuTest, PushHidesTheTopAndItsPopShowsItAgain) {
    Start();
    auto first = MenuOfButtons(2);
    Manager().Push(first);
    Play("", 1);
    EXPECT_EQ(Mask(ButtonSprite(first, 0)), KENG::Menu::kOverlayLayerMask);
    auto second = MenuOfButtons(2);
    Manager().Push(second);
    // Push hides the old top at once, before another frame has run.
    EXPECT_EQ(Mask(ButtonSprite(first, 1)), 0);
    // Several frames, to show that updates do not bring the covered menu back.
    Play("", 3);
    EXPECT_EQ(Mask(ButtonSprite(first, 0)), 0);
    EXPECT_EQ(Mask(ButtonSprite(second, 0)), KENG::Menu::kOverlayLayerMask);
    // Only the top reads input.
    Tap({kDown});
    EXPECT_EQ(second->m_selected, 1);
    EXPECT_EQ(first->m_selected, 0);

    // The name is kept because the sprite can no longer be asked for it once the menu has closed.
    const std::string entity = ButtonSprite(second, 0)->GetOwner()->m_name;
    ASSERT_NE(Engine().FindEntity(entity).Get(), nullptr);
    Manager().Pop();
    // Pop only records the request. The menu lives until the manager's next update, so code
    // running inside a menu's own action can still use that menu after calling Pop.
    EXPECT_NE(second.Get(), nullptr);  // closed later
    Play("", 1);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(Engine().FindEntity(entity).Get(), nullptr);  // removed at the end of that frame
    EXPECT_EQ(Mask(ButtonSprite(first, 0)), KENG::Menu::kOverlayLayerMask);
    Tap({kDown});
    EXPECT_EQ(first->m_selected, 1);
}

TEST_F(MenuTest, SeveralPopsCloseThatManyAndExtraPopsAreDropped) {
    Start();
    std::vector<KelvoPointer<KENG::Menu>> menus;
    // These pointers read as null once their menu is destroyed, which is how the checks below tell
    // open menus from closed ones.
    for (int i = 0; i < 3; ++i) menus.push_back(Manager().Push(MenuOfButtons(1)));
    Play("", 1);
    // Two pops before one frame close the two newest menus together, and the oldest becomes the
    // visible top again.
    Manager().Pop();
    Manager().Pop();
    Play("", 1);
    EXPECT_NE(menus[0].Get(), nullptr);
    EXPECT_EQ(menus[1].Get(), nullptr);
    EXPECT_EQ(menus[2].Get(), nullptr);
    EXPECT_EQ(Manager().m_overlayMenus.size(), 1u);
    EXPECT_EQ(Mask(ButtonSprite(menus[0], 0)), KENG::Menu::kOverlayLayerMask);
    for (int i = 0; i < 3; ++i) Manager().Pop();
    // Now three overlay pops and two base pops are pending with a single overlay menu open. One
    // pop closes it, and both counters must still return to 0, or the leftovers would close menus
    // pushed later.
    Manager().m_basePopCount = 2;
    Play("", 1);
    EXPECT_EQ(menus[0].Get(), nullptr);
    EXPECT_TRUE(Manager().m_overlayMenus.empty());
    EXPECT_EQ(Manager().m_overlayPopCount, 0);
    EXPECT_EQ(Manager().m_basePopCount, 0);
    // A later push is not closed by the dropped pops.
    auto later = Manager().Push(MenuOfButtons(1));
    Play("", 2);
    EXPECT_NE(later.Get(), nullptr);
}

TEST_F(MenuTest, PendingClosesRunOnTheLevelLoadingSignalWhileTheEntitiesExist) {
    Start();
    auto menu = Manager().Push(MenuOfButtons(1));
    Play("", 1);
    const std::string entity = ButtonSprite(menu, 0)->GetOwner()->m_name;
    Manager().Pop();
    // The signal is raised with no frame in between, so the waiting pop has to be carried out by
    // the signal's handler. The menu is gone at once, while its entity stays until the end of the
    // next frame.
    Game().m_levelLoadingSignal.Invoke();
    EXPECT_EQ(menu.Get(), nullptr);
    EXPECT_NE(Engine().FindEntity(entity).Get(), nullptr);
    Play("", 1);
    EXPECT_EQ(Engine().FindEntity(entity).Get(), nullptr);
}

TEST_F(MenuTest, BackgroundsScaleWithTheScreenWidth) {
    Start();
    auto menu = Make("Menu");
    menu->AddSprite(kPicture, Vector3(1, 1, 1));
    KENG::Graphics& graphics = *Engine().GetSystem<KENG::Graphics>();
    struct Case {
        int width;
        int x;
        int y;
    };
    // A background measures 2048 by 1024 at a screen width of 1280 and scales with the width,
    // fractions dropped: at 1366 that is 2185.6 by 1092.8, which becomes 2185 by 1092. The height
    // of the screen plays no part.
    for (const Case& c : {Case{1280, 2048, 1024}, Case{1366, 2185, 1092}, Case{1920, 3072, 1536}, Case{640, 1024, 512}}) {
        // Setting the width directly changes what the layout reads without resizing the window, so
        // no frame is run inside this loop.
        graphics.m_width = c.width;
        EXPECT_EQ(menu->ScaleToScreen(2048), c.x) << c.width;
        menu->LayoutBackgrounds();
        const Vector3 scale = menu->m_backgrounds[0]->GetTransform()->GetScale();
        EXPECT_FLOAT_EQ(scale.x, static_cast<float>(c.x)) << c.width;
        EXPECT_FLOAT_EQ(scale.y, static_cast<float>(c.y)) << c.width;
        EXPECT_FLOAT_EQ(scale.z, 0.0f) << c.width;
    }
}

// ---- the ready-made menus ----

TEST_F(MenuTest, PadStartClosesThePauseMenuOnlyWithABackAction) {
    Start();
    auto pause = MenuOfButtons(2, "MenuPause");
    Manager().Push(pause);
    Play("", 1);
    NewSounds();
    Tap({"pad 2 start"});
    // Without a back action, Start is ignored and plays no sound.
    EXPECT_EQ(NewSounds(), (Counts{0, 0, 0}));
    int backs = 0;
    pause->m_backAction = [&backs]() { ++backs; };
    Tap({"pad 2 start", kDown});  // Start ends the update
    EXPECT_EQ(backs, 1);
    // The Down key pressed together with Start had no effect, since the update had already ended.
    EXPECT_EQ(pause->m_selected, 0);
    for (const char* input : {kEscape, "pad 1 b"}) Tap({input});
    // One from Start, one from Escape and one from a pad's B button.
    EXPECT_EQ(backs, 3);
    EXPECT_EQ(NewSounds(), (Counts{0, 0, 3}));
    Tap({kDown});  // otherwise a menu's input
    EXPECT_EQ(pause->m_selected, 1);
}

TEST_F(MenuTest, ThePicturePageClosesOnAnyConfirmOrBackInput) {
    Start();
    Play("", 1);
    for (const char* input : {"key 0x08", kEscape, "key 0x20", kEnter, "pad 3 a", "pad 1 b"}) {
        // The page closes itself, so each input needs a new one.
        auto page = Make("MenuExitBackButton");
        page->AddSprite(kPicture, Vector3(1, 1, 1));
        Manager().Push(page);
        Play("", 1);
        auto background = page->m_backgrounds[0]->GetTransform();
        // A value no layout would give, so 1024 further down proves that one took place.
        background->SetScale(Vector3(3, 3, 3));
        // Arrows and triggers do nothing; the background is laid out each frame.
        Tap({kDown, kUp});
        // The triggers are released again in the second frame, so the next page in the loop does
        // not start with them held.
        Play("1 pad 0 trigger left 255\n1 pad 0 trigger right 255\n2 pad 0 trigger left 0\n2 pad 0 trigger right 0\n");
        ASSERT_NE(page.Get(), nullptr) << input;
        EXPECT_FLOAT_EQ(background->GetScale().x, 1024.0f) << input;
        NewSounds();
        background->SetScale(Vector3(3, 3, 3));
        // Puts the direction before the last word: key 0x08 becomes key down 0x08, and pad 3 a
        // becomes pad 3 down a.
        Play("1 " + std::string(input).insert(std::string(input).rfind(' '), " down") + "\n", 1);
        EXPECT_FLOAT_EQ(background->GetScale().x, 1024.0f) << input;  // also in the closing frame
        EXPECT_EQ(NewSounds(), (Counts{0, 0, 1})) << input;
        // The close is only pending in the frame of the press. It happens in the next one, which
        // also releases the input.
        EXPECT_NE(page.Get(), nullptr) << input;
        Play("1 " + std::string(input).insert(std::string(input).rfind(' '), " up") + "\n", 1);
        EXPECT_EQ(page.Get(), nullptr) << input;
    }
}

TEST_F(MenuTest, OptionsBoxesSwitchTheVolumes) {
    WriteTexture("Textures/UI/t_ui_options_00.png", 2048, 1024);
    WriteTexture("Textures/UI/t_ui_options_buttons_01.png", 512, 180);
    Start();
    auto options = Make<KENG::MenuOptions>("MenuOptions");
    // Initialize has already run inside Make. The buttons and the background are added by this
    // separate call.
    options->Build();
    ASSERT_EQ(options->m_buttons.size(), 3u);
    ASSERT_EQ(options->m_backgrounds.size(), 1u);
    EXPECT_FLOAT_EQ(options->m_backgrounds[0]->GetTransform()->GetScale().x, 2048.0f);
    auto music = ButtonSprite(options, 1);
    // Unlike a plain menu, whose buttons are built at rest, this page shows its first button as
    // selected right after Build.
    EXPECT_EQ(Shown(ButtonSprite(options, 0)), (Frame{256, 0, 256, 30}));  // selected
    EXPECT_EQ(Shown(music), (Frame{0, 60, 256, 30}));
    EXPECT_FLOAT_EQ(music->GetOwner()->GetTransform()->GetTranslation().y, 0.0f);
    EXPECT_FLOAT_EQ(ButtonSprite(options, 2)->GetOwner()->GetTransform()->GetTranslation().y, 40.0f);
    EXPECT_EQ(Mask(music), KENG::Menu::kOverlayLayerMask);
    const float* anchor = Graphic(music).GetScreenAnchor();
    EXPECT_FLOAT_EQ(anchor[0], 0.0f);  // the screen's centre
    EXPECT_FLOAT_EQ(anchor[1], 0.0f);
    Manager().Push(options);
    Play("", 1);

    KENG::Game& game = Game();
    // Reads both volumes anew at each call, so the checks below see the state after the latest
    // input.
    auto volumes = [&game]() { return std::make_pair(game.m_musicVolume, game.m_effectsVolume); };
    // From the first button one Down reaches the music box, and one more below reaches the box for
    // all sound. The selection carries over between these steps.
    Tap({kDown, kEnter});  // music off
    EXPECT_EQ(volumes(), std::make_pair(0.0f, 1.0f));
    EXPECT_TRUE(game.m_musicMuted);
    EXPECT_EQ(Shown(music), (Frame{256, 90, 256, 30}));
    Tap({kDown, kEnter});  // all sound off
    // Muting everything silences the effects too, but leaves the separate music flag as it was.
    // That flag is what keeps the music off once sound returns.
    EXPECT_EQ(volumes(), std::make_pair(0.0f, 0.0f));
    EXPECT_TRUE(game.m_muted);
    Tap({kEnter});  // all sound on: the music stays off
    EXPECT_EQ(volumes(), std::make_pair(0.0f, 1.0f));
    EXPECT_FALSE(game.m_muted);
    Tap({kUp, kEnter});  // music on
    EXPECT_EQ(volumes(), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(Shown(music), (Frame{256, 60, 256, 30}));

    Tap({kDown, kEnter});  // all sound off
    Tap({kUp, kEnter});    // music off
    Tap({kEnter});         // music on: silent while all sound is off
    // The music is heard only while neither flag is set. Clearing the music flag here changes
    // m_musicMuted but not the volume, because m_muted is still on.
    EXPECT_EQ(volumes(), std::make_pair(0.0f, 0.0f));
    EXPECT_FALSE(game.m_musicMuted);

    // A new page shows the flags as they are; back closes it.
    auto again = Make<KENG::MenuOptions>("MenuOptions");
    again->Build();
    EXPECT_FALSE(dynamic_cast<KENG::Menu::CheckBoxButton&>(*again->m_buttons[1]).m_checked);
    EXPECT_TRUE(dynamic_cast<KENG::Menu::CheckBoxButton&>(*again->m_buttons[2]).m_checked);
    // This page was never pushed, so the manager will not close it and the test destroys it
    // itself.
    Engine().m_factory.DestroyObject(again->m_objectID);
    Tap({kEscape});
    Play("", 1);
    EXPECT_EQ(options.Get(), nullptr);
}

// Two presses of the full-screen box (in the editor or not): the box's flag
// and the Graphics system's choice after the first, and the pop-ups shown.
class FullScreenTest : public MenuTest {
protected:
    std::vector<KENG::Editor::Popup> PressTwice(bool editor) {
        WriteTexture("Textures/UI/t_ui_options_00.png", 64, 32);
        WriteTexture("Textures/UI/t_ui_options_buttons_01.png", 512, 180);
        // The launch option is set in the callback given to Start, before the page is built and
        // the box pressed.
        Start([editor](KENG::Engine& engine) { engine.m_launchOptions.openEditor = editor; });
        auto options = Make<KENG::MenuOptions>("MenuOptions");
        options->Build();
        auto* box = dynamic_cast<KENG::Menu::CheckBoxButton*>(options->m_buttons[0].Get());
        EXPECT_FALSE(box->m_checked);
        Manager().Push(options);
        KENG::Graphics& graphics = *Engine().GetSystem<KENG::Graphics>();
        KENG::Editor& popups = *Engine().GetSystem<KENG::Editor>();
        // Empties the list first, so that the result holds just the pop-ups caused by the two
        // presses.
        popups.TakePopups();
        Play("1 key down 0x0D\n", 1);
        // Outside the editor both the box and the graphics choice turn on. In the editor neither
        // changes.
        EXPECT_EQ(graphics.m_fullScreen, !editor);
        EXPECT_EQ(box->m_checked, !editor);
        graphics.m_fullScreen = false;  // the headless window stays as it is
        // The key is released before it goes down again, as a key that stays down is not a second
        // press. The graphics choice was set to false just before, so flipping it would give true.
        // The expected false shows that it is taken from the box's flag, which goes from true to
        // false.
        Play("1 key up 0x0D\n2 key down 0x0D\n");
        EXPECT_FALSE(box->m_checked);
        EXPECT_FALSE(graphics.m_fullScreen);
        return popups.TakePopups();
    }
};

TEST_F(FullScreenTest, TheBoxFlipsTheGraphicsChoice) { EXPECT_TRUE(PressTwice(false).empty()); }

TEST_F(FullScreenTest, InTheEditorTheBoxStaysAndEachPressShowsAnError) {
    const std::vector<KENG::Editor::Popup> shown = PressTwice(true);
    // One pop-up for each press: a repeated error is shown again and not merged with the first.
    ASSERT_EQ(shown.size(), 2u);
    for (const KENG::Editor::Popup& popup : shown) {
        EXPECT_EQ(popup.kind, KENG::Editor::Popup::kError);
        EXPECT_EQ(popup.title, "Fullscreen Set Failed");
        EXPECT_EQ(popup.text, "While the editor is active, fullscreen can't be set");
    }
}

TEST_F(MenuTest, TheExitConfirmationClosesByBackAndCancelWithoutItsAction) {
    WriteTexture("Textures/UI/t_ui_exit_confirm_00.png", 256, 128);
    WriteTexture("Textures/UI/t_ui_exit_confirm_text_00.png", 512, 32);
    Start();
    auto confirm = Make<KENG::MenuExitConfirm>("MenuExitConfirm");
    ASSERT_EQ(confirm->m_buttons.size(), 2u);
    ASSERT_EQ(confirm->m_sprites.size(), 1u);
    auto panel = confirm->m_sprites[0]->GetComponent<KENG::Sprite>();
    EXPECT_EQ(Shown(panel), (Frame{0, 0, 255, 128}));
    EXPECT_FLOAT_EQ(panel->GetOwner()->GetTransform()->GetScale().x, 256.0f);
    EXPECT_FLOAT_EQ(panel->GetOwner()->GetTransform()->GetTranslation().y, -5.0f);
    EXPECT_EQ(Shown(ButtonSprite(confirm, 0)), (Frame{0, 0, 128, 32}));  // at rest until the first move
    EXPECT_EQ(Shown(ButtonSprite(confirm, 1)), (Frame{256, 0, 128, 32}));

    // Confirm without an action: the select sound, and the menu stays.
    Manager().Push(confirm);
    Play("", 1);
    NewSounds();
    Tap({kEnter});
    // One frame more, because a close requested by the key press would take effect only now.
    Play("", 1);
    ASSERT_NE(confirm.Get(), nullptr);
    EXPECT_EQ(NewSounds(), (Counts{0, 1, 0}));

    int confirmed = 0;
    confirm->SetConfirmAction([&confirmed]() { ++confirmed; });
    Tap({kEnter});
    EXPECT_EQ(confirmed, 1);
    Tap({kDown});
    EXPECT_EQ(Shown(ButtonSprite(confirm, 1)), (Frame{376, 0, 128, 32}));
    // Cancel leads to a pending close like the back inputs do, so it also takes the following
    // frame before the pointer reads as null.
    Tap({kEnter});  // cancel
    Play("", 1);
    EXPECT_EQ(confirm.Get(), nullptr);

    for (const char* back : {kEscape, "pad 2 b"}) {
        auto again = Make<KENG::MenuExitConfirm>("MenuExitConfirm");
        // The action is set although it must not run, so that an unwanted call would show in the
        // counter.
        again->SetConfirmAction([&confirmed]() { ++confirmed; });
        Manager().Push(again);
        Play("", 1);
        Tap({back});
        Play("", 1);
        EXPECT_EQ(again.Get(), nullptr) << back;
    }
    // Still 1 from the single confirmation: neither cancelling nor the two ways back ran the
    // action.
    EXPECT_EQ(confirmed, 1);
}

}  // namespace
