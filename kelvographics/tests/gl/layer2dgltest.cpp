// Sprites and text drawn through whole frames on the Direct3D layer over GL,
// read back from the back buffer when it is presented.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "d3d9/layer.h"
#include "graphicstest/fontfiles.h"
#include "graphicstest/gldevicefixture.h"
#include "graphicstest/png.h"
#include "render/rendermanager.h"
#include "resources/backbuffer.h"
#include "resources/font.h"
#include "scene/camera.h"
#include "scene/isprite.h"
#include "scene/itext.h"

namespace {

using KUTL::KelvoPointer;
using Rgba = std::array<float, 4>;

constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 120;
constexpr int kOverlay = 0x20000;

class Layer2DGLTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        // A back buffer larger than a default sprite.
        delete m_device;
        DestroyWindow(m_window);
        m_window = Platform::CreateHeadlessHandle(kScreenWidth, kScreenHeight);
        {
            testsupport::CaptureStdout quiet;
            m_device = KelvoGFX::DXDevice::Create(m_window, false, kScreenWidth, kScreenHeight);
        }
        ASSERT_NE(m_device, nullptr);
        m_resources = m_device->GetResourceManager();
        m_device->SetOverlayLayerMask(kOverlay);
        ASSERT_TRUE(graphicstest::WritePng(m_temp / "Resources" / "Textures" / "red.png", 4, 4,
                                           graphicstest::SolidImage(4, 4, 255, 0, 0)));
        D3D9Layer::SetPresentHook([this](IDirect3DDevice9* device) {
            m_pixels.clear();
            UINT width = 0;
            UINT height = 0;
            EXPECT_EQ(D3D9Layer::ReadSurface(device, m_device->GetRenderManager()->GetBackBuffer()->GetSurface(),
                                             &m_pixels, &width, &height),
                      D3D_OK);
            EXPECT_EQ(width, static_cast<UINT>(kScreenWidth));
        });
    }

    void TearDown() override {
        D3D9Layer::SetPresentHook(nullptr);
        GLDeviceTest::TearDown();
    }

    KelvoPointer<KelvoGFX::iSprite> RedSprite(int mask = kOverlay) {
        KelvoPointer<KelvoGFX::iSprite> sprite = m_device->CreateSprite("Textures\\red.png");
        sprite->SetLayerMask(mask);
        return sprite;
    }

    // One frame through the device; false (with a failure) unless the back
    // buffer was read at its present.
    bool Frame() {
        {
            testsupport::CaptureStdout out;
            m_device->RenderScene(0.016f);
        }
        EXPECT_EQ(m_device->Present(), KelvoGFX::GR_OK);
        EXPECT_EQ(m_pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight * 4));
        return m_pixels.size() == static_cast<size_t>(kScreenWidth * kScreenHeight * 4);
    }

    Rgba At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)) * 4;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]};
    }
    bool IsRed(int x, int y) const {
        Rgba p = At(x, y);
        return p[0] > 0.9f && p[1] < 0.1f && p[2] < 0.1f;
    }
    bool IsBlack(int x, int y) const {
        Rgba p = At(x, y);
        return p[0] < 0.1f && p[1] < 0.1f && p[2] < 0.1f;
    }
    // Every pixel of the rectangle (x0, y0) to (x1, y1), ends excluded, passes.
    template <typename Check>
    bool All(int x0, int y0, int x1, int y1, Check check) const {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (!check(x, y)) return false;
            }
        }
        return true;
    }

    std::vector<float> m_pixels;
};

TEST_F(Layer2DGLTest, TheDefaultSpriteCoversTheTopLeft64Pixels) {
    KelvoPointer<KelvoGFX::iSprite> sprite = RedSprite();
    ASSERT_TRUE(Frame());
    // One pixel of tolerance at the edges.
    EXPECT_TRUE(All(1, 1, 63, 63, [this](int x, int y) { return IsRed(x, y); }));
    EXPECT_TRUE(All(65, 0, kScreenWidth, kScreenHeight, [this](int x, int y) { return IsBlack(x, y); }));
    EXPECT_TRUE(All(0, 65, 64, kScreenHeight, [this](int x, int y) { return IsBlack(x, y); }));

    // Hidden or masked off: nothing.
    sprite->SetVisible(false);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(IsBlack(10, 10));
    sprite->SetVisible(true);
    sprite->SetLayerMask(4);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(IsBlack(10, 10));
}

TEST_F(Layer2DGLTest, AlignmentFourCentresTheSprite) {
    KelvoPointer<KelvoGFX::iSprite> sprite = RedSprite();
    sprite->SetScreenAlignment(4);
    sprite->SetSpriteAlignment(4);
    sprite->SetRect(0, 0, 100, 50);
    ASSERT_TRUE(Frame());
    // Centred: x 30 to 130, y 35 to 85.
    EXPECT_TRUE(All(31, 36, 129, 84, [this](int x, int y) { return IsRed(x, y); }));
    EXPECT_TRUE(All(0, 0, 29, kScreenHeight, [this](int x, int y) { return IsBlack(x, y); }));
    EXPECT_TRUE(All(131, 0, kScreenWidth, kScreenHeight, [this](int x, int y) { return IsBlack(x, y); }));
    EXPECT_TRUE(All(30, 0, 130, 34, [this](int x, int y) { return IsBlack(x, y); }));
    EXPECT_TRUE(All(30, 86, 130, kScreenHeight, [this](int x, int y) { return IsBlack(x, y); }));
}

TEST_F(Layer2DGLTest, AnOverlaySpriteShowsOverEveryCamerasImage) {
    KelvoPointer<KelvoGFX::iCamera> left = m_device->CreateCamera({0, 0, kScreenWidth / 2, kScreenHeight});
    KelvoPointer<KelvoGFX::iCamera> right = m_device->CreateCamera({kScreenWidth / 2, 0, kScreenWidth / 2, kScreenHeight});
    // Across both halves of the screen, on the overlay only.
    KelvoPointer<KelvoGFX::iSprite> sprite = RedSprite();
    sprite->SetRect(40, 40, 80, 40);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(All(41, 41, 119, 79, [this](int x, int y) { return IsRed(x, y); }));
    EXPECT_TRUE(IsBlack(20, 20));
    EXPECT_TRUE(IsBlack(140, 100));
}

TEST_F(Layer2DGLTest, AGlyphAtTwiceItsSizeCoversItsCellFromTheTextPosition) {
    // A 256 x 256 atlas of 16 x 16 cells from character 32: "A" (cell 33,
    // column 1, row 2) is opaque white, every other cell clear.
    std::vector<uint8_t> atlas(256 * 256 * 4, 0);
    for (int y = 32; y < 48; ++y) {
        for (int x = 16; x < 32; ++x) {
            for (int c = 0; c < 4; ++c) atlas[(static_cast<size_t>(y) * 256 + static_cast<size_t>(x)) * 4 + c] = 255;
        }
    }
    ASSERT_TRUE(graphicstest::WritePng(m_temp / "Resources" / "Fonts" / "Block.png", 256, 256, atlas));
    graphicstest::FontMetrics metrics;
    metrics.advance = 16;
    m_temp.Write("Resources/Fonts/Block.DAT", graphicstest::MetricsBytes(metrics));
    KelvoPointer<KelvoGFX::iText> text = m_device->CreateText(std::string("Block"));
    ASSERT_NE(text.Get(), nullptr);
    text->SetLayerMask(kOverlay);
    text->m_text = "BA";  // "B" draws clear and moves the "A" along by 32
    text->m_x = 10;
    text->m_y = 20;
    text->m_size = 32;
    ASSERT_TRUE(Frame());
    // "A" covers x 42 to 74, y 20 to 52; "B" left nothing.
    auto white = [this](int x, int y) {
        Rgba p = At(x, y);
        return p[0] > 0.9f && p[1] > 0.9f && p[2] > 0.9f;
    };
    EXPECT_TRUE(All(44, 22, 72, 50, white));
    // Linear filtering blends the neighbouring cell into a glyph's edge
    // texels: the edges of "B" next to "A" are left out.
    EXPECT_TRUE(All(0, 0, 8, kScreenHeight, [this](int x, int y) { return IsBlack(x, y); }));
    EXPECT_TRUE(All(13, 0, 40, kScreenHeight, [this](int x, int y) { return IsBlack(x, y); }));
    EXPECT_TRUE(All(76, 0, kScreenWidth, kScreenHeight, [this](int x, int y) { return IsBlack(x, y); }));
    EXPECT_TRUE(All(40, 54, 76, kScreenHeight, [this](int x, int y) { return IsBlack(x, y); }));
}

}  // namespace
