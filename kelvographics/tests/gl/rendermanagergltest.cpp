/*
 * Drives the render manager through whole frames on a real GL device and checks what it leaves
 * behind. Each frame goes through one helper, which renders, stores the printed text in m_out and
 * presents, so the tests can look at the result code, the text, the pooled targets and the back
 * buffer afterwards. The long test is one sequence on one device: later steps count on the cameras
 * and renderers that earlier steps made. The decal test stands apart and needs its image file in
 * place before the decal is created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicstest/gldevicefixture.h"
#include "render/renderer.h"
#include "render/rendermanager.h"
#include "resources/backbuffer.h"
#include "resources/cubemap.h"
#include "resources/pixelshader.h"
#include "resources/rendertarget.h"
#include "scene/camera.h"
#include "scene/decal.h"

namespace {

using KUTL::KelvoPointer;

// The render manager on the Direct3D layer over GL: every target it pools is
// a real texture, and frames with cameras leave the device able to go on.
class RenderManagerGLTest : public GLDeviceTest {
protected:
    // Present runs even when RenderScene fails, so a failing frame is still completed, and the
    // caller judges the returned result. m_out holds the text of the latest frame only.
    KelvoGFX::GRESULT Frame() {
        testsupport::CaptureStdout out;
        testsupport::CaptureStderr debug;
        KelvoGFX::GRESULT result = m_device->RenderScene(0.016f);
        m_out = out.Text();
        EXPECT_EQ(m_device->Present(), KelvoGFX::GR_OK);
        return result;
    }

    std::string m_out;
};

// Both cameras start at the origin and the larger one is created second, so it hides the inset.
// That is why Camera0 records no steps and only one renderer is made.
TEST_F(RenderManagerGLTest, CamerasDrawWithPooledTargetsAcrossAResetAndAnEmptyCamera) {
    KelvoGFX::RenderManager* manager = m_device->GetRenderManager();
    // Initialize compiled the shaders of the folder.
    EXPECT_NE(m_resources->Find<KelvoGFX::PixelShader>("Shaders\\Default.psh").Get(), nullptr);
    ASSERT_NE(manager->GetShadowMap().Get(), nullptr);
    EXPECT_NE(manager->GetShadowMap()->GetD3DTexture(), nullptr);
    EXPECT_NE(manager->GetReflectionMap()->GetD3DTexture(), nullptr);
    EXPECT_NE(manager->GetShadowDepthSurface(), nullptr);

    KelvoPointer<KelvoGFX::iCamera> inset = m_device->CreateCamera({0, 0, 32, 24});
    KelvoPointer<KelvoGFX::iCamera> full = m_device->CreateCamera({0, 0, kWidth, kHeight});
    // Recording is switched on just before the frame and off after the record has been read, so
    // only this frame's events are compared.
    D3D9Layer::SetPerfRecording(true);
    ASSERT_EQ(Frame(), KelvoGFX::GR_OK);
    // The cameras' events with their 3D and 2D steps (the passes' events
    // inside them left out).
    std::vector<std::string> events;
    int depth = 0;
    for (const std::string& event : D3D9Layer::GetPerfRecord()) {
        if (event.rfind("BeginEvent ", 0) == 0) {
            // Depth is tested before it rises here and after it falls at an EndEvent, so both ends
            // of an event get the same verdict. A pass begun at depth 2 is dropped, and its end,
            // going from 3 to 2, is dropped too.
            if (depth++ < 2) events.push_back(event);
        } else if (event == "EndEvent" && --depth < 2) {
            events.push_back(event);
        }
    }
    D3D9Layer::SetPerfRecording(false);
    const std::vector<std::string> expected = {"BeginEvent Camera0", "EndEvent", "BeginEvent Camera1",
                                               "BeginEvent 3DRendering", "EndEvent", "BeginEvent 2DRendering",
                                               "EndEvent", "EndEvent"};
    EXPECT_EQ(events, expected);
    EXPECT_NE(m_out.find("covered by another"), std::string::npos);
    // An assertion, because the next line indexes the list.
    ASSERT_EQ(manager->GetRenderers().size(), 1u);
    const KelvoGFX::Renderer* renderer = manager->GetRenderers()[0].Get();
    EXPECT_NE(renderer->GetDepthTarget()->GetD3DTexture(), nullptr);
    EXPECT_NE(renderer->GetColorTarget()->GetD3DTexture(), nullptr);
    EXPECT_NE(renderer->GetDepthSurface(), nullptr);
    EXPECT_NE(renderer->GetVertexDeclaration(), nullptr);
    std::vector<float> back = Read(manager->GetBackBuffer()->GetSurface());
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_EQ(back[3], 1.0f);

    // An empty camera fails the frame with -6 but ends it: the next frames
    // begin their scenes.
    KelvoPointer<KelvoGFX::iCamera> empty = m_device->CreateCamera({kWidth + 1, 0, 0, 0});
    EXPECT_EQ(Frame(), KelvoGFX::GR_INVALID_ARGUMENT);
    // The second failing frame shows that the first one closed its scene.
    EXPECT_EQ(Frame(), KelvoGFX::GR_INVALID_ARGUMENT);
    m_device->DestroyCamera(empty);
    EXPECT_EQ(Frame(), KelvoGFX::GR_OK);

    {
        testsupport::CaptureStdout quiet;
        ASSERT_TRUE(m_device->Reset(m_window, false, 96, 64));
    }
    full->SetViewport({0, 0, 96, 64});
    ASSERT_EQ(Frame(), KelvoGFX::GR_OK);
    const KelvoGFX::Camera* own = dynamic_cast<const KelvoGFX::Camera*>(full.Get());
    ASSERT_TRUE(own->IsTargetMade());
    EXPECT_EQ(own->GetRenderTarget()->GetWidth(), 96);
    EXPECT_NE(own->GetRenderTarget()->GetD3DTexture(), nullptr);
    EXPECT_NE(manager->GetShadowMap()->GetD3DTexture(), nullptr);
    // The frame at 96 by 64 raised the count from one renderer to two; the one for the old size
    // was not replaced.
    ASSERT_EQ(manager->GetRenderers().size(), 2u);
    EXPECT_NE(manager->GetRenderers()[1]->GetColorTarget()->GetD3DTexture(), nullptr);
}

// A decal without names shows the placeholder image of the resource folder.
TEST_F(RenderManagerGLTest, ThePlaceholderDecalImageLoads) {
    ASSERT_TRUE(graphicstest::CopySourceResource(m_temp / "Resources", "__DIFFUSE__.png"));
    testsupport::CaptureStdout out;
    auto* decal = static_cast<KelvoGFX::Decal*>(m_device->CreateDecal(KelvoGFX::DecalInfo()));
    ASSERT_NE(decal, nullptr);
    KelvoGFX::Texture* diffuse = decal->GetDiffuseTexture().Get();
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(out.Text(), "") << "no fall-back warning";
    EXPECT_FALSE(diffuse->IsDefaultTexture());
    EXPECT_NE(diffuse->GetD3DTexture(), nullptr);
    // The width of 8, together with the default flag being false, shows the image came from the
    // copied file.
    EXPECT_EQ(diffuse->GetWidth(), 8);
    m_device->DestroyDecal(decal);
}

}  // namespace
