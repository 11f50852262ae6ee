/*
 * Drives the race overlay of one or two spawned ships and reads back what it would draw: sprite
 * rectangles, visibility, colours, layer masks and the timer text. A test writes state straight
 * into the race, player, ship or camera, steps the HUD by hand, then checks its sprites. Splash
 * fades are stepped through Update, while the energy light, the wrong-way sign and the lock-on
 * ring are stepped through PostUpdate, so a test may call just the half it needs. Ships have to be
 * spawned before a HUD is fetched, and a viewport or pose is set before the step that reads it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "device/dxdevice.h"
#include "graphicstest/fontfiles.h"
#include "scene/camera.h"
#include "scene/scenemanager.h"
#include "scene/sprite.h"
#include "scene/text.h"

#include "components/hud.h"
#include "components/missile.h"
#include "racetest/shiptest.h"

namespace {

using Sprite = VRN::HUD::SpritePointer;

// A sprite's place and size in whole pixels. The defaulted comparison covers all four numbers, so
// one EXPECT_EQ checks a whole rectangle.
struct Rect {
    int x, y, width, height;
    bool operator==(const Rect&) const = default;
};

// GoogleTest prints a failed comparison through this operator. It stands in the same namespace as
// Rect so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

// A quaternion holds the sine and cosine of half the angle, hence pi over 360 and not over 180.
// For 180 degrees half is pi/2 and the result is about (0, 0, 1, 0); for 0 it is the identity (0,
// 0, 0, 1).
KMAT::Quaternion AboutZ(float degrees) {
    const float half = degrees * 3.14159265f / 360.0f;
    return KMAT::Quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
}

// Fixture that opens up the HUD's sprites and camera. The helpers dereference what they fetch
// without a null check, so they need spawned ships and sprites of the concrete class.
class HudTest : public racetest::ShipTest {
protected:
    // The recording stand-in loads no picture: the font's atlas is cached as
    // a render target of its size.
    void SetUp() override {
        racetest::ShipTest::SetUp();
        // The atlas goes in before any test calls SpawnShips, so it is already cached when the
        // first HUD makes its timer text.
        graphicstest::AddAtlas(m_engine->GetDevice(), "Opificio", 256, 256);
    }
    VRN::HUD& HudOf(int n = 0) { return *ShipEntity(n).GetComponent<VRN::HUD>().Get(); }
    // Visibility, colour, anchors and transform are read from the concrete sprite, while the HUD
    // holds interface pointers; the cast bridges the two.
    static KelvoGFX::Sprite& S(const Sprite& sprite) { return *dynamic_cast<KelvoGFX::Sprite*>(sprite.Get()); }
    static Rect RectOf(const Sprite& sprite) {
        // The third column of the matrix holds the position and the diagonal holds the size, which
        // is true only while the sprite is not rotated. The casts drop fractions toward zero.
        const KMAT::Matrix3& m = S(sprite).GetTransform();
        return Rect{static_cast<int>(m(0, 2)), static_cast<int>(m(1, 2)), static_cast<int>(m(0, 0)),
                    static_cast<int>(m(1, 1))};
    }
    static bool Shown(const Sprite& sprite) { return S(sprite).IsVisible(); }
    // The overlay's sprites in the order the HUD makes them.
    static std::vector<Sprite> Sprites(const VRN::HUD& hud) {
        // Copies of the HUD's pointers, so the list can still be used for comparison after the HUD
        // has shut down.
        std::vector<Sprite> all(hud.m_dirtSprites, hud.m_dirtSprites + 3);
        for (const Sprite* s : {&hud.m_wrongWaySprite, &hud.m_shipLightSprite, &hud.m_energySprite}) all.push_back(*s);
        for (const Sprite& place : hud.m_placeSprites) all.push_back(place);
        for (const Sprite* s : {&hud.m_cheatingSprite, &hud.m_godModeSprite, &hud.m_cheatMovingSprite, &hud.m_lockOnSprite})
            all.push_back(*s);
        return all;
    }
    static KelvoGFX::Camera& CameraOf(VRN::HUD& hud) {
        return *dynamic_cast<KelvoGFX::Camera*>(hud.PlayerCamera().Get());
    }
    KelvoGFX::SceneManager& Scene() { return *m_engine->GetDevice()->GetSceneManager(); }
    // One frame of the overlay alone: its Update, then its PostUpdate.
    static void Refresh(VRN::HUD& hud, float dt = 0.0f) {
        // With the default dt of 0 sizes, texts and marks are brought up to date while no time
        // passes for the fades and timers.
        hud.Update(dt);
        hud.PostUpdate(dt);
    }
    // Places the player's camera at eye looking at target, its transforms
    // made from that pose.
    static void Aim(VRN::HUD& hud, KMAT::Vector3 eye, KMAT::Vector3 target) {
        KelvoGFX::Camera& camera = CameraOf(hud);
        camera.m_position = eye;
        camera.m_target = target;
        // Z is up, so a target straight above or below the eye would leave the view without a
        // defined sideways direction.
        camera.m_up = KMAT::Vector4(0, 0, 1, 0);
        // The pose was written directly into the fields, so the cached transforms have to be
        // rebuilt here before anything projects through this camera.
        camera.UpdateTransformCache(true);
    }
};

TEST_F(HudTest, EachPlayersOverlayDrawsOnItsOwnLayerFromItsCells) {
    SpawnShips(2);
    KelvoGFX::DXDevice& device = *m_engine->GetDevice();
    // A sprite placed from the screen cell and aligned on the sprite cell.
    auto expectCells = [&](const Sprite& sprite, int anchor, int alignment) {
        // Instead of spelling out anchor values, a throwaway sprite is given the expected cells
        // and its anchors are compared with the HUD's. It is destroyed at the end so that it does
        // not stay on the device.
        Sprite reference = device.CreateSprite("__DEFAULT__.png");
        reference->SetScreenAlignment(static_cast<int8_t>(anchor));
        reference->SetSpriteAlignment(static_cast<int8_t>(alignment));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(S(sprite).GetScreenAnchor()[i], S(reference).GetScreenAnchor()[i]) << anchor;
            EXPECT_EQ(S(sprite).GetSpriteAnchor()[i], S(reference).GetSpriteAnchor()[i]) << alignment;
        }
        device.DestroySprite(reference);
    };
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        VRN::HUD& hud = HudOf(n);
        EXPECT_EQ(hud.m_playerIndex, n);
        for (const Sprite& sprite : Sprites(hud)) {
            ASSERT_NE(sprite.Get(), nullptr);
            // One bit for each player: 0x1000 for player 0 and 0x2000 for player 1, so the two
            // overlays share no layer.
            EXPECT_EQ(sprite->GetLayerMask(), 0x1000 << n);
            // Just the ship light and the energy light are expected to be visible from the start;
            // the other sprites depend on the state of the race.
            const bool light = sprite.Get() == hud.m_shipLightSprite.Get() || sprite.Get() == hud.m_energySprite.Get();
            if (light) {
                EXPECT_TRUE(Shown(sprite));
            }
        }
        ASSERT_NE(hud.m_timerText.Get(), nullptr);
        EXPECT_EQ(hud.m_timerText->GetLayerMask(), 0x1000 << n);
        EXPECT_EQ(hud.m_timerText->m_color, KelvoGFX::Color(1, 1, 1, 1));
        expectCells(hud.m_dirtSprites[0], 3, 3);
        expectCells(hud.m_dirtSprites[2], 7, 7);
        expectCells(hud.m_wrongWaySprite, 4, 4);
        expectCells(hud.m_energySprite, 6, 6);
        expectCells(hud.m_placeSprites[3], 8, 8);
        expectCells(hud.m_godModeSprite, 2, 2);
        // The ring is placed from cell 0 but aligned on cell 4, the cell the wrong-way sign uses
        // for both. Its position is thus a screen coordinate for the ring's own cell 4, not an
        // offset from an edge.
        expectCells(hud.m_lockOnSprite, 0, 4);
    }
    // The side splashes show their halves of the dirt texture.
    const float* right = S(HudOf(0).m_dirtSprites[1]).GetTextureRect();
    // GetTextureRect gives a bare pointer; copying the four floats into a vector compares the
    // values and not the addresses.
    EXPECT_EQ(std::vector<float>(right, right + 4), (std::vector<float>{0.5f, 0.0f, 0.5f, 0.5f}));
}

TEST_F(HudTest, SizesFollowTheViewportHeight) {
    SpawnShips();
    VRN::HUD& hud = HudOf();
    // A viewport and what it should give. The one light rectangle also serves the place sprites,
    // which have the same size.
    struct Case {
        int width, height;
        Rect wrongWay, light, cheat, left, bottom, energy;
        float textSize, textX, textY;
    };
    // 720 rows give the base sizes and 360 rows halve them. The energy overlay shows the
    // truncation: 23 rows become 11.5 and then 11. The splashes follow the viewport itself: the
    // side ones are squares of its height, the bottom one spans its width and is half as high,
    // 1280 by 640.
    for (const Case& c : {Case{1280, 720, {0, 0, 512, 256}, {0, 0, 256, 256}, {0, 0, 256, 128}, {0, 0, 720, 720},
                               {0, 0, 1280, 640}, {0, 0, 256, 23}, 64.0f, -80.0f, 50.0f},
                          Case{640, 360, {0, 0, 256, 128}, {0, 0, 128, 128}, {0, 0, 128, 64}, {0, 0, 360, 360},
                               {0, 0, 640, 320}, {0, 0, 128, 11}, 32.0f, -40.0f, 25.0f}}) {
        SCOPED_TRACE(c.height);
        // Set before Refresh, since that is when the HUD works its sizes out again.
        CameraOf(hud).SetViewport(KelvoGFX::Viewport{0, 0, c.width, c.height});
        Refresh(hud);
        EXPECT_EQ(RectOf(hud.m_wrongWaySprite), c.wrongWay);
        EXPECT_EQ(RectOf(hud.m_shipLightSprite), c.light);
        EXPECT_EQ(RectOf(hud.m_placeSprites[0]), c.light);
        EXPECT_EQ(RectOf(hud.m_cheatMovingSprite), c.cheat);
        EXPECT_EQ(RectOf(hud.m_dirtSprites[0]), c.left);
        EXPECT_EQ(RectOf(hud.m_dirtSprites[1]), c.left);
        EXPECT_EQ(RectOf(hud.m_dirtSprites[2]), c.bottom);
        EXPECT_EQ(RectOf(hud.m_energySprite), c.energy);  // full energy: 23 rows
        EXPECT_EQ(hud.m_timerText->m_size, c.textSize);
        EXPECT_EQ(hud.m_timerText->m_x, c.textX);
        EXPECT_EQ(hud.m_timerText->m_y, c.textY);
    }
}

TEST_F(HudTest, ClockPlaceAndCheatMarksComeFromTheGame) {
    SpawnShips(2);
    VRN::HUD& first = HudOf(0);
    VRN::HUD& second = HudOf(1);
    Race().m_elapsedTime = 725.5f;
    Refresh(first);
    // 725.5 s is 12 minutes and 5.5 seconds; the half second is dropped and the seconds keep two
    // digits.
    EXPECT_EQ(first.m_timerText->m_text, "12:05");

    // Side by side on the start line: level, both first.
    Place(KMAT::Vector3(-5, 0, 2), KMAT::Quaternion(), 0);
    // The ships differ only in x, across the track, so neither has covered more distance than the
    // other.
    Place(KMAT::Vector3(5, 0, 2), KMAT::Quaternion(), 1);
    Refresh(first);
    Refresh(second);
    for (VRN::HUD* hud : {&first, &second}) {
        EXPECT_TRUE(Shown(hud->m_placeSprites[0]));
        for (int i = 1; i < 4; ++i) EXPECT_FALSE(Shown(hud->m_placeSprites[i]));
    }
    // A checkpoint more puts player 1 ahead, whatever the distance.
    PlayerOf(1).m_checkPointsReached = 1;
    // Player 0 is moved 500 forward and still shows second place, because the checkpoint count is
    // compared before the distance.
    Place(KMAT::Vector3(0, 500, 2), KMAT::Quaternion(), 0);
    Refresh(first);
    Refresh(second);
    EXPECT_TRUE(Shown(first.m_placeSprites[1]));
    EXPECT_FALSE(Shown(first.m_placeSprites[0]));
    EXPECT_TRUE(Shown(second.m_placeSprites[0]));
    // Without a last checkpoint a controller ranks behind any distance.
    PlayerOf(1).m_checkPointsReached = 0;
    // With the counts level again the distance would decide, and 400 behind the line player 0
    // would lose to a ship that still had its checkpoint.
    Place(KMAT::Vector3(0, -400, 2), KMAT::Quaternion(), 0);
    PlayerOf(1).SetLastCheckPoint(KUTL::KelvoPointer<KENG::CheckPoint>());
    Refresh(first);
    EXPECT_TRUE(Shown(first.m_placeSprites[0]));

    VRN::Player& player = PlayerOf(0);
    // Three debug switches of the player, then the three marks expected for them.
    struct Case {
        bool cheat, god, flight;
        bool cheating, godMode, moving;
    };
    // The first case has god mode and flight on but the main switch off, and no mark shows: the
    // main switch gates the other two.
    for (const Case& c : {Case{false, true, true, false, false, false}, Case{true, false, false, true, false, false},
                          Case{true, true, false, true, true, false}, Case{true, false, true, true, false, true}}) {
        player.m_debugMode = c.cheat;
        player.m_debugEnergy = c.god;
        player.m_debugFlight = c.flight;
        Refresh(first);
        EXPECT_EQ(Shown(first.m_cheatingSprite), c.cheating);
        EXPECT_EQ(Shown(first.m_godModeSprite), c.godMode);
        EXPECT_EQ(Shown(first.m_cheatMovingSprite), c.moving);
    }
}

TEST_F(HudTest, TheEnergyLightFillsDrainsAndTurnsBlueWhileRising) {
    SpawnShips();
    VRN::HUD& hud = HudOf();
    VRN::ShipEnergy& energy = *ShipEntity().GetComponent<VRN::ShipEnergy>().Get();
    CameraOf(hud).SetViewport(KelvoGFX::Viewport{0, 0, 1280, 720});
    energy.m_energy = energy.m_maxEnergy;
    energy.m_energyFell = false;
    hud.PostUpdate(0.1f);
    EXPECT_EQ(RectOf(hud.m_energySprite), (Rect{0, 0, 256, 23}));

    // Empty: 222 rows, solid red frame after frame.
    energy.m_energy = energy.m_minEnergy;
    // Half a second of frames in all, each one checked, so a single dark blink would fail.
    for (int frame = 0; frame < 30; ++frame) {
        hud.PostUpdate(1.0f / 60.0f);
        EXPECT_EQ(S(hud.m_energySprite).GetColor(), KelvoGFX::Color(1, 0, 0, 1)) << frame;
    }
    // The overlay covers the drained part of the light, so it grows as the energy falls: 23 rows
    // when full, 222 when empty.
    EXPECT_EQ(RectOf(hud.m_energySprite), (Rect{0, 0, 256, 222}));

    // Red while it drains, then a rise above the threshold eases toward blue.
    energy.m_energy = 80.0f;
    // A falling ship energy snaps the colour to red with no easing, which gives the next steps a
    // known start.
    energy.m_energyFell = true;
    hud.PostUpdate(0.5f);
    EXPECT_EQ(S(hud.m_energySprite).GetColor(), KelvoGFX::Color(1, 0, 0, 1));
    energy.m_energyFell = false;
    energy.m_energy = 81.0f;
    hud.PostUpdate(0.5f);
    // Energy went from 80 to 81 since the last step, which counts as rising. Half a second moves
    // red (1, 0, 0) halfway to the blue target (0, 0.5, 1), giving (0.5, 0.25, 0.5).
    EXPECT_EQ(S(hud.m_energySprite).GetColor(), KelvoGFX::Color(0.5f, 0.25f, 0.5f, 1));
    // Steady again: toward white.
    hud.PostUpdate(0.5f);
    // The energy stayed at 81, so the target is white and the colour goes halfway again: 0.5 to
    // 0.75 and 0.25 to 0.625.
    EXPECT_EQ(S(hud.m_energySprite).GetColor(), KelvoGFX::Color(0.75f, 0.625f, 0.75f, 1));
}

TEST_F(HudTest, TheWrongWaySignAfterTwoSecondsBackwards) {
    SpawnShips();
    VRN::HUD& hud = HudOf();
    VRN::Player& player = PlayerOf();
    // The sign needs a last checkpoint to compare the heading with, so the test stops here if the
    // race gave none.
    ASSERT_NE(player.GetLastCheckPoint().Get(), nullptr);
    KENG::Transform& ship = *ShipEntity().GetTransform().Get();
    auto after = [&](int frames) {
        // Quarter seconds are exact in binary, so eight of them sum to exactly 2 and the edge of
        // the limit can be tested.
        for (int i = 0; i < frames; ++i) hud.PostUpdate(0.25f);
        return Shown(hud.m_wrongWaySprite);
    };
    ship.SetRotation(AboutZ(180.0f));
    // The limit itself is not enough: the sign waits for more than 2 s, which the ninth frame
    // brings.
    EXPECT_FALSE(after(8));  // 2 s exactly
    EXPECT_TRUE(after(1));
    EXPECT_TRUE(after(3));
    // Forward for one frame: hidden at once, and the 2 s start over.
    ship.SetRotation(AboutZ(0.0f));
    EXPECT_FALSE(after(1));
    ship.SetRotation(AboutZ(150.0f));
    EXPECT_FALSE(after(8));
    EXPECT_TRUE(after(1));

    // Never with the cheat switch on, nor without a last checkpoint.
    player.m_debugMode = true;
    // Twelve frames are 3 s, well past the limit, so it is the switch that keeps the sign hidden
    // and not the timer.
    EXPECT_FALSE(after(12));
    player.m_debugMode = false;
    player.SetLastCheckPoint(KUTL::KelvoPointer<KENG::CheckPoint>());
    EXPECT_FALSE(after(12));
}

TEST_F(HudTest, DriftAndGrindSplashTheEdgesAndASecondSignalRestoresAFadingSplash) {
    SpawnShips();
    VRN::HUD& hud = HudOf();
    VRN::Dust& dust = *ShipEntity().GetComponent<VRN::Dust>().Get();
    // Index 0 is the left splash, 1 the right and 2 the bottom.
    auto alpha = [&](int i) { return S(hud.m_dirtSprites[i]).GetColor().a; };

    dust.m_onDriftRight.Invoke();  // sprays to the left
    EXPECT_TRUE(Shown(hud.m_dirtSprites[0]));
    EXPECT_FALSE(Shown(hud.m_dirtSprites[1]));
    EXPECT_FALSE(Shown(hud.m_dirtSprites[2]));
    hud.Update(1.5f);
    // A side splash lives 2 s, so after 1.5 s a quarter of its life is left; the alpha is twice
    // that, capped at 1.
    EXPECT_FLOAT_EQ(alpha(0), 0.5f);
    dust.m_onDriftRight.Invoke();
    EXPECT_FLOAT_EQ(alpha(0), 1.0f);
    hud.Update(1.0f);
    EXPECT_FLOAT_EQ(alpha(0), 1.0f);  // the 2 s started over
    hud.Update(1.0f);
    EXPECT_FALSE(Shown(hud.m_dirtSprites[0]));

    dust.m_onDriftLeft.Invoke();
    EXPECT_TRUE(Shown(hud.m_dirtSprites[1]));
    EXPECT_FALSE(Shown(hud.m_dirtSprites[0]));
    // Grinding raises all three splashes, including the left one that had just run out.
    dust.m_onGrind.Invoke();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Shown(hud.m_dirtSprites[i])) << i;
    hud.Update(2.0f);
    EXPECT_FALSE(Shown(hud.m_dirtSprites[0]));
    EXPECT_TRUE(Shown(hud.m_dirtSprites[2]));  // the bottom one lasts 3.25 s
    // After 2 s the bottom splash has 1 - 2/3.25, about 0.385, of its life left, so its alpha is
    // about 0.77.
    EXPECT_NEAR(alpha(2), 2.0f * (1.0f - 2.0f / 3.25f), 1e-5f);
}

TEST_F(HudTest, TheLockOnRingSitsOnTheShipAndStaysOffScreenInTheEyePlane) {
    SpawnShips();
    VRN::HUD& hud = HudOf();
    VRN::Ship& ship = ShipOf();
    CameraOf(hud).SetViewport(KelvoGFX::Viewport{0, 0, 640, 360});
    Aim(hud, KMAT::Vector3(0, -100, 50), KMAT::Vector3(0, 0, 0));
    hud.PostUpdate(0.0f);
    EXPECT_FALSE(Shown(hud.m_lockOnSprite));

    // An empty pointer is enough, since the ring depends on the list having an entry and not on
    // the missile itself.
    ship.m_incomingMissiles.push_back(KUTL::KelvoPointer<VRN::Missile>());
    Place(KMAT::Vector3(10, 0, 5));
    hud.PostUpdate(0.0f);
    EXPECT_TRUE(Shown(hud.m_lockOnSprite));
    int x = 0;
    int y = 0;
    // The expected place comes from the device's own projection of the ship's body, on a virtual
    // screen whose centre is at x 640.
    m_engine->GetDevice()->WorldToVirtual(hud.PlayerCamera(), ShipEntity().GetBody()->GetPosition(), &x, &y);
    EXPECT_GT(x, 640);  // right of the centre
    // At 360 rows virtual coordinates are halved, and so is the ring, from 256 to 128.
    EXPECT_EQ(RectOf(hud.m_lockOnSprite), (Rect{x / 2, y / 2, 128, 128}));

    // In the plane of the eye the ship has no place on the screen.
    Aim(hud, KMAT::Vector3(0, 0, 0), KMAT::Vector3(0, 100, 0));
    Place(KMAT::Vector3(10, 0, 0));
    hud.PostUpdate(0.0f);
    // More than a whole viewport width to the left, so no part of the 128 wide ring reaches the
    // screen.
    EXPECT_LT(RectOf(hud.m_lockOnSprite).x, -640);

    ship.m_incomingMissiles.clear();
    hud.PostUpdate(0.0f);
    EXPECT_FALSE(Shown(hud.m_lockOnSprite));
}

TEST_F(HudTest, ShutdownTakesTheWholeOverlayOffTheDevice) {
    SpawnShips();
    VRN::HUD& hud = HudOf();
    // Taken before Shutdown, because afterwards the HUD's own members may no longer lead to the
    // sprites.
    const std::vector<Sprite> sprites = Sprites(hud);
    // Looks the sprite up by address in the scene's list and does not dereference the pointer it
    // was given, so it can also be asked about a sprite that was removed.
    auto drawn = [&](const KelvoGFX::iSprite* sprite) {
        for (const auto& s : Scene().GetSprites())
            if (s.Get() == sprite) return true;
        return false;
    };
    // Each sprite has to be in the scene first, or its absence after Shutdown would prove nothing.
    for (const Sprite& sprite : sprites) ASSERT_TRUE(drawn(sprite.Get()));
    hud.Shutdown();
    for (size_t i = 0; i < sprites.size(); ++i) EXPECT_FALSE(drawn(sprites[i].Get())) << i;
    for (const auto& text : Scene().GetTexts()) EXPECT_NE(text.Get(), hud.m_timerText.Get());
}

}  // namespace
