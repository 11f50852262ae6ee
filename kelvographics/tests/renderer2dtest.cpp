// The 2D layer through the recording stand-in and the layer's record of GPU
// events: which sprites and texts each camera and the overlay draw.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d3d9/layer.h"
#include "graphicstest/devicefixture.h"
#include "graphicstest/fontfiles.h"
#include "render/renderer2d.h"
#include "resources/resourcemanager.h"
#include "scene/camera.h"
#include "scene/scenemanager.h"
#include "scene/sprite.h"
#include "scene/text.h"
#include "testsupport/capture.h"

namespace {

using KUTL::KelvoPointer;

class Renderer2DTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_temp.Write("Resources/Fonts/Test.DAT", graphicstest::MetricsBytes(graphicstest::FontMetrics()));
        graphicstest::AddAtlas(m_device, "Test", 256, 256);
    }

    void TearDown() override {
        D3D9Layer::SetPerfRecording(false);
        FakeDeviceTest::TearDown();
    }

    KelvoPointer<KelvoGFX::iSprite> MakeSprite(int mask, bool visible = true) {
        testsupport::CaptureStdout quiet;
        KelvoPointer<KelvoGFX::iSprite> sprite = m_device->CreateSprite("__DEFAULT__.png");
        sprite->SetLayerMask(mask);
        sprite->SetVisible(visible);
        return sprite;
    }

    KelvoPointer<KelvoGFX::iText> MakeText(int mask, const std::string& text = "AB") {
        KelvoPointer<KelvoGFX::iText> made = m_device->CreateText(std::string("Test"));
        made->SetLayerMask(mask);
        made->m_text = text;
        return made;
    }

    // The 2D events of a frame through the device: "Sprite" and "Text" in
    // order, each 2D pass begun by the camera's "2DRendering" or, for the
    // overlay, by "Overlay".
    std::vector<std::string> Frame() {
        D3D9Layer::SetPerfRecording(true);
        testsupport::CaptureStdout out;
        testsupport::CaptureStderr debug;
        EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
        std::vector<std::string> events;
        for (const std::string& event : D3D9Layer::GetPerfRecord()) {
            if (event == "BeginEvent Sprite" || event == "BeginEvent Text" || event == "BeginEvent 2DRendering") {
                events.push_back(event.substr(11));
            }
        }
        D3D9Layer::SetPerfRecording(false);
        return events;
    }
};

TEST_F(Renderer2DTest, EachCameraDrawsTheSpritesItsMaskMeetsThenTheTexts) {
    m_device->SetOverlayLayerMask(0x20000);
    KelvoPointer<KelvoGFX::iCamera> left = m_device->CreateCamera({0, 0, 320, 480});
    KelvoPointer<KelvoGFX::iCamera> right = m_device->CreateCamera({320, 0, 320, 480});
    dynamic_cast<KelvoGFX::Camera*>(left.Get())->SetLayerMask(4);
    dynamic_cast<KelvoGFX::Camera*>(right.Get())->SetLayerMask(8);

    KelvoPointer<KelvoGFX::iText> everywhere = MakeText(-1);
    KelvoPointer<KelvoGFX::iSprite> onLeft = MakeSprite(4);
    KelvoPointer<KelvoGFX::iSprite> rightAndOverlay = MakeSprite(8 | 0x20000);
    KelvoPointer<KelvoGFX::iSprite> hidden = MakeSprite(-1, false);
    KelvoPointer<KelvoGFX::iSprite> nowhere = MakeSprite(16);
    KelvoPointer<KelvoGFX::iText> nowhereText = MakeText(16);

    m_fake.ClearCalls();
    std::vector<std::string> events = Frame();
    // Left: its sprite, then the text; right: its sprite, then the text; the
    // overlay (no 2DRendering event of its own): the right one again and the
    // text.
    EXPECT_EQ(events, (std::vector<std::string>{"2DRendering", "Sprite", "Text", "2DRendering", "Sprite", "Text",
                                                "Sprite", "Text"}));
    // One quad per sprite drawn and per character.
    EXPECT_EQ(m_fake.CountLogged("DrawIndexedPrimitive 4 0 0 6"), 3 + 3 * 2);
}

TEST_F(Renderer2DTest, ThePassDrawsWithTheDefaultShadersBlendedWithoutDepth) {
    KelvoPointer<KelvoGFX::iCamera> camera = m_device->CreateCamera({0, 0, 640, 480});
    KelvoPointer<KelvoGFX::iSprite> sprite = MakeSprite(-1);
    auto* own = dynamic_cast<KelvoGFX::Camera*>(camera.Get());
    KelvoGFX::Renderer2D renderer(m_device);
    KelvoPointer<KelvoGFX::RenderTarget> target =
        m_device->GetResourceManager()->CreateRenderTarget(640, 480, D3DFMT_A8R8G8B8);
    // The default texture has no image on the stand-in: binding it fails.
    testsupport::CaptureStderr failures;
    renderer.Render(*own, target);
    const KelvoGFX::RenderState* state = m_device->GetRenderStateCache();
    EXPECT_EQ(state->renderTargets[0], target);
    EXPECT_EQ(state->pixelShader, m_device->GetResourceManager()->GetPixelShader("Shaders\\Default.psh").Get());
    EXPECT_EQ(state->vertexShader, m_device->GetResourceManager()->GetVertexShader("Shaders\\Default.vsh").Get());
    EXPECT_EQ(state->cullMode, 1);
    EXPECT_FALSE(state->depthTest);
    EXPECT_FALSE(state->depthWrite);
    EXPECT_TRUE(state->alphaBlending);
    EXPECT_EQ(state->sourceBlend, 5);
    EXPECT_EQ(state->destinationBlend, 6);
    EXPECT_EQ(state->textures[3], dynamic_cast<KelvoGFX::Sprite*>(sprite.Get())->GetTexture());
}

}  // namespace
