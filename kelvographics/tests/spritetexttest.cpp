/*
 * Checks where sprites and text glyphs land on the screen, what a draw sends to the device, and
 * how bitmap fonts load, fail and are released. Placement tests pass the quad's corners through a
 * matrix with CornerPixel and compare pixels in ExpectCorners. Draw tests clear the fake device's
 * log, render with the camera and a render state, then read the counted draws and the shader
 * constants. Fonts come from MakeFont, which writes the metrics and the atlas first, because the
 * load that follows needs both.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "graphicstest/devicefixture.h"
#include "graphicstest/fontfiles.h"
#include "resources/backbuffer.h"
#include "resources/font.h"
#include "resources/resourcemanager.h"
#include "scene/camera.h"
#include "scene/sprite.h"
#include "scene/text.h"
#include "testsupport/capture.h"

namespace {

using graphicstest::FontMetrics;
using KelvoGFX::Font;
using KelvoGFX::Sprite;
using KelvoGFX::Text;
using KUTL::KelvoPointer;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Where a matrix puts the quad's corner (x, y), in viewport pixels of the
// Direct3D convention (pixel p spans p - 0.5 to p + 0.5 of clip space's
// screen mapping, so a corner on a pixel's top-left edge reads p).
struct Pixel {
    float x;
    float y;
};
// There is no division by w, so this holds only for matrices that keep w at 1, as these
// unprojected placements do. Pixel 0 needs clip x = -1 - 1/640 at a width of 640: that gives -0.5,
// and the added 0.5 brings it to 0. Clip y points up and pixel y down, hence 1 - y.
Pixel CornerPixel(const KMAT::Matrix4& m, float x, float y, int width = kWidth, int height = kHeight) {
    KMAT::Vector4 clip = m * KMAT::Vector4(x, y, 0.0f, 1.0f);
    return {(clip.x + 1.0f) * 0.5f * static_cast<float>(width) + 0.5f,
            (1.0f - clip.y) * 0.5f * static_cast<float>(height) + 0.5f};
}

// Two opposite corners are enough for an unrotated rectangle. The quad runs from -0.5 to 0.5 with
// its negative corner at the top left, and the tolerance of a thousandth of a pixel absorbs float
// rounding.
void ExpectCorners(const KMAT::Matrix4& m, Pixel topLeft, Pixel bottomRight, const std::string& label) {
    Pixel a = CornerPixel(m, -0.5f, -0.5f);
    Pixel b = CornerPixel(m, 0.5f, 0.5f);
    EXPECT_NEAR(a.x, topLeft.x, 1e-3f) << label;
    EXPECT_NEAR(a.y, topLeft.y, 1e-3f) << label;
    EXPECT_NEAR(b.x, bottomRight.x, 1e-3f) << label;
    EXPECT_NEAR(b.y, bottomRight.y, 1e-3f) << label;
}

class SpriteTextTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(kWidth, kHeight), nullptr);
        m_resources = m_device->GetResourceManager();
        // The camera covers the whole 640 x 480 target, so positions computed from kWidth and
        // kHeight also apply to what Render uploads.
        m_camera = m_device->CreateCamera(KelvoGFX::Viewport{0, 0, kWidth, kHeight});
    }

    // A font "name" from the metrics and an atlas of the given size; the
    // warning it may print is kept in m_fontOutput.
    KelvoPointer<Font> MakeFont(const std::string& name, const FontMetrics& metrics, int atlasWidth = 256,
                                int atlasHeight = 256, size_t metricsSize = 273) {
        // The default of 273 bytes is a complete metrics file; one byte fewer already makes the
        // font unusable.
        m_temp.Write("Resources/Fonts/" + name + ".DAT", graphicstest::MetricsBytes(metrics, metricsSize));
        // A width of 0 leaves the atlas out, which is how the missing atlas case is made.
        if (atlasWidth > 0) graphicstest::AddAtlas(m_device, name, atlasWidth, atlasHeight);
        testsupport::CaptureStdout out;
        // Only the load runs between the start of the capture and the reading of its text, so
        // m_fontOutput holds no output from the setup.
        KelvoPointer<KelvoGFX::iFont> font = m_resources->GetFont(name);
        m_fontOutput = out.Text();
        return font.DynamicCast<Font>();
    }

    // The device hands out the camera as an interface pointer, while Render takes the concrete
    // class.
    KelvoGFX::Camera& Camera() { return *dynamic_cast<KelvoGFX::Camera*>(m_camera.Get()); }

    // Counts since the last ClearCalls; without clearing, the draws of earlier renders are
    // included.
    int Draws() const { return m_fake.CountLogged("DrawIndexedPrimitive"); }

    KelvoGFX::ResourceManager* m_resources = nullptr;
    KelvoPointer<KelvoGFX::iCamera> m_camera;
    std::string m_fontOutput;
};

TEST_F(SpriteTextTest, SpritesStartAt64PixelsTopLeftAndKeepTheirSettings) {
    KelvoPointer<KelvoGFX::Texture> texture = m_resources->CreateRenderTarget(128, 64, D3DFMT_A8R8G8B8);
    Sprite sprite(m_device, texture);
    EXPECT_EQ(sprite.GetLayerMask(), -1);
    EXPECT_TRUE(sprite.IsVisible());
    EXPECT_EQ(sprite.GetColor(), KelvoGFX::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(sprite.GetTextureWidth(), 128);
    EXPECT_EQ(sprite.GetTextureHeight(), 64);
    ExpectCorners(sprite.GetScreenMatrix(kWidth, kHeight), {0, 0}, {64, 64}, "default");

    // The order is left, top, width, height in texels. On a 128 x 64 texture, 32 becomes 0.25
    // horizontally and 0.5 vertically, so each axis must be divided by its own size.
    const float texels[4] = {32, 0, 32, 32};
    sprite.SetTextureRect(texels, false);
    const float* rect = sprite.GetTextureRect();
    EXPECT_FLOAT_EQ(rect[0], 0.25f);
    EXPECT_FLOAT_EQ(rect[1], 0.0f);
    EXPECT_FLOAT_EQ(rect[2], 0.25f);
    EXPECT_FLOAT_EQ(rect[3], 0.5f);
    // Uploaded transposed: u' = u w + u0, v' = v h + v0.
    const float normalized[4] = {0.5f, 0.25f, 0.125f, 0.75f};
    sprite.SetTextureRect(normalized, true);
    KMAT::Matrix4 uv = sprite.GetTextureMatrix();
    // The scale sits on the diagonal and the offset in the last four values. With this rectangle,
    // u = 1 maps to 0.125 + 0.5 = 0.625 and v = 1 to 0.75 + 0.25 = 1.
    const KMAT::Matrix4 expected(0.125f, 0, 0, 0, 0, 0.75f, 0, 0, 0, 0, 0, 0, 0.5f, 0.25f, 0, 1);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(uv.data[i], expected.data[i]) << i;

    // A sprite may exist without a texture; its texture size then reads as 0.
    Sprite empty(m_device, KelvoPointer<KelvoGFX::Texture>());
    EXPECT_EQ(empty.GetTextureWidth(), 0);
    EXPECT_EQ(empty.GetTextureHeight(), 0);
}

// The codes 0 to 8 number a 3 x 3 grid row by row, from top left over centre (4) to bottom right
// (8). The screen code picks a point of the viewport, the x and y offsets move it, and the sprite
// code says which point of the sprite lies there.
TEST_F(SpriteTextTest, AlignmentsPlaceTheSpriteFromTheirViewportAndSpritePoints) {
    struct Case {
        int8_t screen;
        int8_t sprite;
        int x, y, w, h;
        Pixel topLeft;
        Pixel bottomRight;
    };
    // In the first case the sprite's centre goes to (320, 240), so a 100 x 50 sprite starts at
    // (270, 215). In the third, the bottom-right corner goes to (630, 460), and taking off 30 x 40
    // gives (600, 420). The last one hangs the sprite's bottom centre on the top edge, so it lies
    // wholly above the viewport.
    const Case cases[] = {
        {4, 4, 0, 0, 100, 50, {270, 215}, {370, 265}},
        {0, 0, 10, 20, 30, 40, {10, 20}, {40, 60}},
        {8, 8, -10, -20, 30, 40, {600, 420}, {630, 460}},
        {2, 0, -30, 0, 30, 40, {610, 0}, {640, 40}},
        {6, 6, 0, 0, 30, 40, {0, 440}, {30, 480}},
        {1, 7, 0, 0, 30, 40, {305, -40}, {335, 0}},
    };
    for (const Case& c : cases) {
        Sprite sprite(m_device, KelvoPointer<KelvoGFX::Texture>());
        sprite.SetScreenAlignment(c.screen);
        sprite.SetSpriteAlignment(c.sprite);
        sprite.SetRect(c.x, c.y, c.w, c.h);
        ExpectCorners(sprite.GetScreenMatrix(kWidth, kHeight), c.topLeft, c.bottomRight,
                      std::to_string(c.screen) + "/" + std::to_string(c.sprite));
    }
    // Values outside 0 to 8 change nothing.
    Sprite sprite(m_device, KelvoPointer<KelvoGFX::Texture>());
    // Valid codes are set first, so that an ignored code can be told from one that resets the
    // alignment.
    sprite.SetScreenAlignment(4);
    sprite.SetSpriteAlignment(8);
    for (int8_t ignored : {int8_t{9}, int8_t{-1}, int8_t{127}}) {
        sprite.SetScreenAlignment(ignored);
        sprite.SetSpriteAlignment(ignored);
    }
    EXPECT_FLOAT_EQ(sprite.GetScreenAnchor()[0], 0.0f);
    EXPECT_FLOAT_EQ(sprite.GetScreenAnchor()[1], 0.0f);
    // The sprite anchor is the shift that brings the chosen point onto the position, so the right
    // and bottom edges give -0.5. The screen anchor has the opposite sign: there -0.5 is the left
    // edge.
    EXPECT_FLOAT_EQ(sprite.GetSpriteAnchor()[0], -0.5f);
    EXPECT_FLOAT_EQ(sprite.GetSpriteAnchor()[1], -0.5f);
}

TEST_F(SpriteTextTest, ASpriteDrawsTheQuadWithItsTextureColourAndMatrices) {
    // A texture the recording stand-in can bind.
    KelvoPointer<KelvoGFX::Texture> texture = m_resources->CreateRenderTarget(128, 64, D3DFMT_A8R8G8B8);
    Sprite sprite(m_device, texture);
    sprite.SetColor(KelvoGFX::Color(0.25f, 0.5f, 0.75f, 1.0f));
    m_fake.ClearCalls();
    KelvoGFX::RenderState state;
    state.renderTargets[0] = m_resources->GetBackBuffer();
    sprite.Render(Camera(), state);
    EXPECT_EQ(Draws(), 1);
    // The second float of the first pixel constant register is the colour's green part.
    EXPECT_FLOAT_EQ(m_fake.pixelConstants[1], 0.5f);
    KMAT::Matrix4 m = sprite.GetScreenMatrix(kWidth, kHeight);
    // The screen matrix fills the first four vertex registers, 16 floats in the order of its data.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m_fake.vertexConstants[i], m.data[i]) << i;
    // The texture matrix starts at c12, so its offsets are in c15, at float 60. An offset of 0
    // with a 1 at the end is the untouched full-texture rectangle.
    EXPECT_FLOAT_EQ(m_fake.vertexConstants[12 * 4 + 12], 0.0f);  // c15: (u, v, 0, 1)
    EXPECT_FLOAT_EQ(m_fake.vertexConstants[12 * 4 + 15], 1.0f);
    EXPECT_EQ(m_device->GetRenderStateCache()->textures[3], texture);

    sprite.SetVisible(false);
    sprite.Render(Camera(), state);
    // The log was not cleared, so a count still at 1 means that the hidden sprite added no draw.
    EXPECT_EQ(Draws(), 1);
}

TEST_F(SpriteTextTest, GlyphRectanglesComeFromTheCellsAndAdvances) {
    FontMetrics metrics;
    metrics.advances = {{'A', 12}};
    KelvoPointer<Font> font = MakeFont("Test", metrics);
    ASSERT_TRUE(font->HasGlyphs());
    EXPECT_EQ(m_fontOutput, "");
    EXPECT_EQ(font->GetName(), "_FONT_Test_");
    EXPECT_EQ(font->GetFontName(), "Test");
    EXPECT_EQ(font->GetCellWidth(), 16);
    EXPECT_EQ(font->GetLineHeight(), 16);
    EXPECT_EQ(font->GetCharWidth('A'), 12);
    EXPECT_FALSE(font->Reload());
    EXPECT_EQ(font->Load(), -1);

    float rect[4];
    // Code 65 minus the first character, 32, is cell 33, and 256 / 16 gives 16 columns. The width
    // comes from the advance of 12 and not from the cell's 16, while the height is the full cell.
    ASSERT_TRUE(font->GetGlyphRect('A', rect));  // cell 33: column 1, row 2
    EXPECT_FLOAT_EQ(rect[0], 16.0f / 256.0f);
    EXPECT_FLOAT_EQ(rect[1], 32.0f / 256.0f);
    EXPECT_FLOAT_EQ(rect[2], 12.0f / 256.0f);
    EXPECT_FLOAT_EQ(rect[3], 16.0f / 256.0f);
    // 255 - 32 = 223 = 13 x 16 + 15. Where char is signed this value is -1, so the lookup has to
    // treat it as an unsigned byte or the last cells could not be reached.
    ASSERT_TRUE(font->GetGlyphRect(static_cast<char>(255), rect));  // the last cell, row 13
    EXPECT_FLOAT_EQ(rect[0], 15.0f * 16.0f / 256.0f);
    EXPECT_FLOAT_EQ(rect[1], 13.0f * 16.0f / 256.0f);
    EXPECT_FALSE(font->GetGlyphRect('\x1f', rect));  // below the first character
}

TEST_F(SpriteTextTest, DamagedFontsHaveNoGlyphsAndOneWarningNamesTheFile) {
    struct Case {
        const char* name;
        FontMetrics metrics;
        size_t size;
        int atlasWidth;
        const char* file;
    };
    FontMetrics zeroWidth;
    zeroWidth.cellWidth = 0;
    FontMetrics negativeHeight;
    negativeHeight.cellHeight = -16;
    FontMetrics narrow;
    // An atlas 8 wide cannot hold even one cell of 16, which would leave zero columns to divide
    // the cell number by.
    narrow.atlasWidth = 8;
    // Each case spoils one thing. The file named in the warning is the metrics file, except when
    // the atlas is what is missing.
    const Case cases[] = {
        {"Short", FontMetrics(), 272, 256, "Short.DAT"},
        {"ZeroWidth", zeroWidth, 273, 256, "ZeroWidth.DAT"},
        {"NegativeHeight", negativeHeight, 273, 256, "NegativeHeight.DAT"},
        {"Narrow", narrow, 273, 256, "Narrow.DAT"},
        {"NoAtlas", FontMetrics(), 273, 0, "NoAtlas.png"},
    };
    for (const Case& c : cases) {
        KelvoPointer<Font> font = MakeFont(c.name, c.metrics, c.atlasWidth, 256, c.size);
        ASSERT_NE(font.Get(), nullptr) << c.name;  // cached all the same
        EXPECT_FALSE(font->HasGlyphs()) << c.name;
        std::string warning = std::string("Warning: Font has no glyphs! \"..\\..\\Resources\\Fonts\\") + c.file + "\"\n";
        EXPECT_NE(m_fontOutput.find(warning), std::string::npos) << m_fontOutput;
        // The search goes on right behind the first warning, so a second one, whatever file it
        // names, fails the test.
        EXPECT_EQ(m_fontOutput.find("Font has no glyphs", m_fontOutput.find(warning) + warning.size()), std::string::npos);
        float rect[4];
        EXPECT_FALSE(font->GetGlyphRect('A', rect));
        // The device treats it as missing.
        EXPECT_EQ(m_device->GetFont(c.name).Get(), nullptr) << c.name;
        EXPECT_EQ(m_device->CreateText(std::string(c.name)).Get(), nullptr) << c.name;
        // A text on it draws nothing.
        Text text(m_device, font);
        m_fake.ClearCalls();
        text.Render(Camera(), KelvoGFX::RenderState());
        EXPECT_EQ(Draws(), 0) << c.name;
    }
    // No metrics file at all, and a pipe or a folder in its place (never
    // opened for reading: a pipe would block the load).
    m_temp.Write("Resources/Fonts/Folder.DAT/x", "");
    ASSERT_EQ(mkfifo((m_temp / "Resources" / "Fonts" / "Piped.DAT").c_str(), 0600), 0);
    for (const char* name : {"Absent", "Folder", "Piped"}) {
        // A fresh capture per name keeps one font's warning from counting for the next.
        testsupport::CaptureStdout out;
        EXPECT_EQ(m_device->GetFont(name).Get(), nullptr) << name;
        EXPECT_NE(out.Text().find(std::string("\"..\\..\\Resources\\Fonts\\") + name + ".DAT\""),
                  std::string::npos)
            << out.Text();
    }
}

TEST_F(SpriteTextTest, TextsStartAsWhiteTextAndAlignLikeSprites) {
    KelvoPointer<Font> font = MakeFont("Test", FontMetrics());
    Text text(m_device, font);
    EXPECT_EQ(text.m_text, "TEXT");
    EXPECT_EQ(text.m_color, KelvoGFX::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(text.m_size, 32.0f);
    EXPECT_FLOAT_EQ(text.m_x, 0.0f);
    EXPECT_FLOAT_EQ(text.m_y, 0.0f);
    EXPECT_EQ(text.m_font, font);
    EXPECT_EQ(text.GetLayerMask(), -1);
    EXPECT_FLOAT_EQ(text.GetScreenAnchor()[0], -0.5f);

    // Size 32 on a line height of 16: a 10-texel glyph 20 pixels wide and 32
    // high, from the position.
    text.m_x = 5;
    text.m_y = 7;
    ExpectCorners(text.GetGlyphMatrix(0.0f, 10.0f, kWidth, kHeight), {5, 7}, {25, 39}, "top-left");
    // The first argument is the distance already covered on the line, in screen pixels and not
    // texels: 5 + 20 = 25.
    ExpectCorners(text.GetGlyphMatrix(20.0f, 10.0f, kWidth, kHeight), {25, 7}, {45, 39}, "second glyph");
    // Alignment 8: from the bottom-right corner, still extending right and down.
    text.SetAlignment(8);
    // Code 9 is out of range and leaves alignment 8 in force.
    text.SetAlignment(9);
    text.m_x = -40;
    text.m_y = -32;
    // The corner (640, 480) moved by (-40, -32) is the glyph's top left. The alignment chooses
    // only the viewport point, so text at the bottom right needs negative offsets to stay visible.
    ExpectCorners(text.GetGlyphMatrix(0.0f, 10.0f, kWidth, kHeight), {600, 448}, {620, 480}, "bottom-right");
}

TEST_F(SpriteTextTest, TextsDrawOneQuadPerByteAndAdvanceByTheScaledWidths) {
    FontMetrics metrics;
    // The advances cover a normal glyph, one with no width and a code without a glyph that still
    // moves the position on.
    metrics.advances = {{'A', 8}, {'B', 0}, {'\x1f', 6}};
    KelvoPointer<Font> font = MakeFont("Test", metrics);
    Text text(m_device, font);
    text.m_size = 32.0f;
    KelvoGFX::RenderState state;
    state.renderTargets[0] = m_resources->GetBackBuffer();

    // "A", a zero-width "B", a code below the first character and "A" again.
    text.m_text = "AB\x1f" "A";
    m_fake.ClearCalls();
    std::vector<float> lastPosition;
    text.Render(Camera(), state);
    EXPECT_EQ(Draws(), 3);  // the code below the first character is skipped
    // The last glyph: after 8 x 2 + 0 + 6 x 2 = 28 pixels.
    KMAT::Matrix4 m(m_fake.vertexConstants[0], m_fake.vertexConstants[1], m_fake.vertexConstants[2],
                    m_fake.vertexConstants[3], m_fake.vertexConstants[4], m_fake.vertexConstants[5],
                    m_fake.vertexConstants[6], m_fake.vertexConstants[7], m_fake.vertexConstants[8],
                    m_fake.vertexConstants[9], m_fake.vertexConstants[10], m_fake.vertexConstants[11],
                    m_fake.vertexConstants[12], m_fake.vertexConstants[13], m_fake.vertexConstants[14],
                    m_fake.vertexConstants[15]);
    // Every draw overwrites the constants, so they describe the last A: 8 texels at scale 2 are 16
    // pixels, from 28 to 44.
    ExpectCorners(m, {28, 0}, {44, 32}, "last glyph");
    EXPECT_EQ(m_device->GetRenderStateCache()->textures[3], font->GetTexture());

    text.m_text.clear();
    m_fake.ClearCalls();
    text.Render(Camera(), state);
    // The whole log is checked and not just the draws: an empty text must not even change device
    // state.
    EXPECT_EQ(m_fake.log.size(), 0u);

    Text fontless(m_device, KelvoPointer<KelvoGFX::iFont>());
    fontless.Render(Camera(), state);
    EXPECT_EQ(m_fake.log.size(), 0u);
}

TEST_F(SpriteTextTest, AFontHandedBackAndAskedForAgainBeforeThePresentSurvives) {
    KelvoPointer<Font> font = MakeFont("Test", FontMetrics());
    // Releasing only marks the font; the deletion waits for DeleteReleased. Asking for the font by
    // name in between takes the mark back, so the same object is returned and stays valid.
    m_device->ReleaseResource(font);
    KelvoPointer<KelvoGFX::iFont> again = m_device->GetFont("Test");
    EXPECT_EQ(again, font);
    m_resources->DeleteReleased();
    EXPECT_NE(font.Get(), nullptr);
    // Handed back without being asked for again: gone after the present.
    again = KelvoPointer<KelvoGFX::iFont>();
    m_device->ReleaseResource(font);
    testsupport::CaptureStdout quiet;
    m_resources->DeleteReleased();
    // The font handle was still held, so deletion does not wait for the last holder: it sets the
    // remaining handles to null, and a holder has to check before use.
    EXPECT_EQ(font.Get(), nullptr);
}

}  // namespace
