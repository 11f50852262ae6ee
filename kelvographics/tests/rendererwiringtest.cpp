// The renderer on the recording stand-in: the roads of the frame, the
// exchanges of its targets, the full-screen pass, the placement of the final
// copy and the debug primitives' counts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "d3d9/layer.h"
#include "device/framestatistics.h"
#include "graphicstest/devicefixture.h"
#include "graphicstest/drawlog.h"
#include "graphicstest/meshbuilder.h"
#include "render/renderer.h"
#include "render/rendermanager.h"
#include "render/renderstate.h"
#include "resources/backbuffer.h"
#include "resources/rendertarget.h"
#include "resources/resourcemanager.h"
#include "resources/vertexshader.h"
#include "scene/camera.h"
#include "scene/inode.h"
#include "scene/scenemanager.h"

namespace {

using KelvoGFX::Camera;
using KelvoGFX::Renderer;
using KMAT::Matrix4;
using KUTL::KelvoPointer;

// Each test starts from one device, one camera of 320x240 and the manager's renderer for that same
// size. The tests hold target pointers from before a frame and compare them afterwards, because a
// frame moves targets between the renderer and the camera instead of copying pixels.
class RendererWiringTest : public FakeDeviceTest {
protected:
    // The renderer is asked for in the camera's own size. Reflections are off, so the draws and
    // events a test counts belong to the one pass it asked for.
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_manager = m_device->GetRenderManager();
        m_cameraPointer = m_device->CreateCamera({0, 0, 320, 240});
        m_camera = dynamic_cast<Camera*>(m_cameraPointer.Get());
        m_camera->SetReflectionsEnabled(false);
        m_camera->m_position = KMAT::Vector3(0.0f, -10.0f, 2.0f);
        m_renderer = m_manager->GetRenderer(320, 240);
        ASSERT_NE(m_renderer.Get(), nullptr);
    }

    // The recording switch is static and would outlast the test, so it is turned off here too, for
    // a test that an ASSERT ended early. The renderer reference and the camera go before the base
    // class finishes its own teardown.
    void TearDown() override {
        D3D9Layer::SetPerfRecording(false);
        m_renderer = KelvoPointer<Renderer>();
        m_device->DestroyCamera(m_cameraPointer);
        m_cameraPointer = KelvoPointer<KelvoGFX::iCamera>();
        FakeDeviceTest::TearDown();
    }

    // One Render of the camera; the GPU events it opened, in order.
    std::vector<std::string> Render(Camera* camera, bool reflectionPass) {
        // Both captures live until the function returns, so what the passes print stays out of the
        // test output.
        testsupport::CaptureStdout out;
        testsupport::CaptureStderr debug;
        D3D9Layer::SetPerfRecording(true);
        // Clearing just before the call lets the tests read m_fake.log afterwards as the draws of
        // this one Render.
        m_fake.ClearCalls();
        EXPECT_EQ(m_renderer->Render(*camera, reflectionPass), KelvoGFX::GR_OK);
        std::vector<std::string> opened;
        for (const std::string& event : D3D9Layer::GetPerfRecord()) {
            // The prefix has 11 characters with its space, so "BeginEvent Geometry" yields
            // "Geometry". EndEvent entries are dropped, which makes the list show order but not
            // nesting.
            if (event.rfind("BeginEvent ", 0) == 0) opened.push_back(event.substr(11));
        }
        D3D9Layer::SetPerfRecording(false);
        return opened;
    }

    // A target as the log names it when it is bound as a target, and as a
    // texture.
    std::string Label(const KelvoPointer<KelvoGFX::RenderTarget>& target) const {
        // The label follows the target that the pointer holds now. Since a frame exchanges
        // targets, GetColorTarget() read after Render names what was the scratch target when the
        // draw was logged.
        return Name(target->GetSurface());
    }
    std::string TextureLabel(const KelvoPointer<KelvoGFX::RenderTarget>& target) const {
        return Name(target->GetD3DTexture());
    }

    KelvoGFX::RenderManager* m_manager = nullptr;
    KelvoPointer<KelvoGFX::iCamera> m_cameraPointer;
    // The same object as m_cameraPointer, seen through its concrete class for the target and
    // transform members. It is not to be used once TearDown has destroyed the camera.
    Camera* m_camera = nullptr;
    KelvoPointer<Renderer> m_renderer;
};

TEST_F(RendererWiringTest, AReflectionPassDrawsOnlySkyboxGeometryAndComposition) {
    // Taken before the pass, to show below that a reflection pass leaves both where they were. A
    // normal frame swaps them.
    KelvoGFX::RenderTarget* own = m_camera->GetRenderTarget().Get();
    KelvoGFX::RenderTarget* g2 = m_renderer->GetGBufferTarget2().Get();
    const std::vector<std::string> events = Render(m_camera, true);
    EXPECT_EQ(events, (std::vector<std::string>{"Draw Skybox", "Render Forward", "Geometry"}));
    // One full-screen quad: the composition, into the scratch target that
    // then became the colour target.
    const std::vector<graphicstest::DrawBindings> draws = graphicstest::BindingsAtDraws(m_fake.log);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].targets[0], Label(m_renderer->GetColorTarget()));
    // The composition samples G-buffer 3 in slot 3.
    EXPECT_EQ(draws[0].textures[3], TextureLabel(m_renderer->GetGBufferTarget3()));
    EXPECT_EQ(m_camera->GetRenderTarget().Get(), own);
    EXPECT_EQ(m_renderer->GetGBufferTarget2().Get(), g2);
}

// Shows the exchange at the end of a normal frame: the camera leaves with the G-buffer 2 just
// drawn, and the renderer takes the camera's older one to draw into next time.
TEST_F(RendererWiringTest, ANormalFrameRunsEveryPassInOrderAndHandsTheCameraItsGBufferTarget) {
    KelvoGFX::RenderTarget* own = m_camera->GetRenderTarget().Get();
    KelvoGFX::RenderTarget* g2 = m_renderer->GetGBufferTarget2().Get();
    // Without this the third quad, the motion blur, would be missing and draws[2] would not exist.
    m_device->SetMotionBlurEnabled(1);
    const std::vector<std::string> events = Render(m_camera, false);
    EXPECT_EQ(events, (std::vector<std::string>{"Draw Skybox", "Render Forward", "Geometry", "Decals", "Decal",
                                                "Lighting", "Render Forward", "Render Particles"}));
    EXPECT_EQ(m_camera->GetRenderTarget().Get(), g2);
    EXPECT_EQ(m_renderer->GetGBufferTarget2().Get(), own);
    // Composition, levels and motion blur: three quads, the blur reading this
    // frame's G-buffer 2 and the camera's own target of the frame before.
    const std::vector<graphicstest::DrawBindings> draws = graphicstest::BindingsAtDraws(m_fake.log);
    ASSERT_EQ(draws.size(), 3u);
    // The labels are read after the exchange, so the owners look reversed: the camera now holds
    // this frame's G-buffer 2 (slot 1), and the renderer holds the target the camera brought along
    // (slot 2).
    EXPECT_EQ(draws[2].textures[1], TextureLabel(m_camera->GetRenderTarget()));
    EXPECT_EQ(draws[2].textures[2], TextureLabel(m_renderer->GetGBufferTarget2()));
    EXPECT_EQ(draws[2].targets[0], Label(m_renderer->GetColorTarget()));
    // Only the relation of the two times is checked, as their values may differ from run to run.
    EXPECT_GE(m_device->GetFrameStatistics()->phaseTimes[0], m_device->GetFrameStatistics()->phaseTimes[1]);
}

TEST_F(RendererWiringTest, ThePreviewRoadSkipsTheExchangeWithTheCamera) {
    KelvoGFX::RenderTarget* own = m_camera->GetRenderTarget().Get();
    // With mode 2 the frame ends after the lighting: the second forward pass and the particles do
    // not run, and the camera keeps its own target.
    m_device->SetPreviewMode(2);
    const std::vector<std::string> events = Render(m_camera, false);
    EXPECT_EQ(events.back(), "Lighting");
    EXPECT_EQ(m_camera->GetRenderTarget().Get(), own);
    // The preview is drawn into the scratch target, which became the colour
    // target: no pass samples the target it writes.
    const std::vector<graphicstest::DrawBindings> draws = graphicstest::BindingsAtDraws(m_fake.log);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].targets[0], Label(m_renderer->GetColorTarget()));
    EXPECT_NE(draws[0].textures[1], draws[0].targets[0]);
    // Mode 6 draws nothing.
    m_device->SetPreviewMode(6);
    // The log still holds the preview quad of mode 2, so it is cleared before mode 6 is shown to
    // draw nothing.
    m_fake.ClearCalls();
    EXPECT_EQ(m_renderer->RenderPreview(*m_camera), KelvoGFX::GR_FAILED);
    EXPECT_EQ(m_fake.CountLogged("Draw"), 0);
}

// Three targets rotate through three holders. Call the renderer's G and the cameras' a and b. In
// frame 0 the first camera takes G and leaves a, then the second takes a and leaves b. In frame 1
// the first takes b and leaves G, then the second takes G and leaves a. Each camera thus gets back
// what it drew itself, never the other's picture.
TEST_F(RendererWiringTest, TwoCamerasSharingARendererEachKeepTheirOwnPreviousGBufferTarget) {
    // The same size as the fixture's camera at another place, so the one renderer fits both.
    KelvoPointer<KelvoGFX::iCamera> otherPointer = m_device->CreateCamera({320, 0, 320, 240});
    Camera* other = dynamic_cast<Camera*>(otherPointer.Get());
    other->SetReflectionsEnabled(false);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        for (Camera* camera : {m_camera, other}) {
            // Both pointers must be read before Render, which swaps them. They are read anew for
            // each camera because the previous one changed what the renderer holds.
            KelvoGFX::RenderTarget* drawnInto = m_renderer->GetGBufferTarget2().Get();
            KelvoGFX::RenderTarget* held = camera->GetRenderTarget().Get();
            Render(camera, false);
            EXPECT_EQ(camera->GetRenderTarget().Get(), drawnInto) << "the camera keeps its frame's target";
            EXPECT_EQ(m_renderer->GetGBufferTarget2().Get(), held);
        }
    }
    EXPECT_NE(m_camera->GetRenderTarget().Get(), other->GetRenderTarget().Get());
    // TearDown destroys only the fixture's camera, so the second one is destroyed here.
    m_device->DestroyCamera(otherPointer);
}

TEST_F(RendererWiringTest, LevelsOffReturnsMinusSixAndMotionBlurOffLeavesTheLevelsOutputForTheFinalCopy) {
    m_device->SetMotionBlurEnabled(0);
    m_device->SetLevelsEnabled(false);
    // A counted reference to the colour target from before the call, compared below to show that a
    // refused levels pass exchanges nothing.
    KelvoPointer<KelvoGFX::RenderTarget> colour = m_renderer->GetColorTarget();
    KelvoPointer<KelvoGFX::RenderTarget> source = colour;
    m_fake.ClearCalls();
    EXPECT_EQ(m_renderer->RenderLevels(*m_camera, source, source), KelvoGFX::GR_INVALID_ARGUMENT);
    EXPECT_EQ(m_fake.CountLogged("Draw"), 0);
    EXPECT_EQ(m_renderer->GetColorTarget().Get(), colour.Get());

    // Now the levels pass runs while motion blur stays off, so the levels output is the last
    // picture before the final copy.
    m_device->SetLevelsEnabled(true);
    Render(m_camera, false);
    {
        testsupport::CaptureStdout out;
        testsupport::CaptureStderr debug;
        // The log is not cleared after Render, so this copy is appended as the third draw, behind
        // composition and levels.
        EXPECT_EQ(m_renderer->RenderFinal(*m_camera), KelvoGFX::GR_OK);
    }
    const std::vector<graphicstest::DrawBindings> draws = graphicstest::BindingsAtDraws(m_fake.log);
    ASSERT_EQ(draws.size(), 3u);  // composition, levels, final
    EXPECT_EQ(draws[1].targets[0], Label(m_renderer->GetColorTarget()));
    // The final copy samples its source in slot 3. Had the levels pass not made its output the
    // colour target, the copy would show the composition without levels.
    EXPECT_EQ(draws[2].textures[3], TextureLabel(m_renderer->GetColorTarget()))
        << "the final copy shows what the levels pass drew";
    EXPECT_EQ(draws[2].targets[0], Label(m_manager->GetBackBuffer()));
}

TEST_F(RendererWiringTest, TheFullScreenPassDrawsWithTheViewRayShaderLinearClampedAndItsRegisters) {
    KelvoGFX::ResourceManager* resources = m_device->GetResourceManager();
    KelvoGFX::RenderState state;
    state.renderTargets[0] = m_renderer->GetScratchTarget();
    state.textures[2] = m_renderer->GetDepthTarget();
    // Set on purpose to another shader than the pass needs: the check of the state cache below
    // shows that the pass replaces it with the view ray shader.
    state.vertexShader = resources->GetVertexShader("Shaders\\Default.vsh").Get();
    // The pass is called directly here and not through Render, so the test brings the camera's
    // cached transforms up to date itself, before the log is cleared.
    m_camera->UpdateTransformCache(true);
    m_fake.ClearCalls();
    const Matrix4 placement = Matrix4::Translation(0.5f, 0.25f, 0.0f);
    EXPECT_EQ(m_renderer->DrawFullScreenPass(state, *m_camera, placement), KelvoGFX::GR_OK);
    EXPECT_EQ(m_device->GetRenderStateCache()->vertexShader, resources->GetVertexShader("Shaders\\ViewRay.vsh").Get());
    // The state has its texture in slot 2, so the filter and address settings are expected for
    // sampler 2, each sent once.
    for (const std::string& sampler :
         {"SetSamplerState 2 " + std::to_string(D3DSAMP_MINFILTER) + " " + std::to_string(D3DTEXF_LINEAR),
          "SetSamplerState 2 " + std::to_string(D3DSAMP_MAGFILTER) + " " + std::to_string(D3DTEXF_LINEAR),
          "SetSamplerState 2 " + std::to_string(D3DSAMP_MIPFILTER) + " " + std::to_string(D3DTEXF_NONE),
          "SetSamplerState 2 " + std::to_string(D3DSAMP_ADDRESSU) + " " + std::to_string(D3DTADDRESS_CLAMP)}) {
        EXPECT_EQ(m_fake.CountLogged(sampler), 1) << sampler;
    }
    // Two triangles in a strip use four vertices. The stride of 36 bytes is nine floats: four for
    // the position, two for the texture coordinates and three for the view ray.
    EXPECT_EQ(m_fake.Logged("DrawPrimitiveUP"),
              std::vector<std::string>{"DrawPrimitiveUP " + std::to_string(D3DPT_TRIANGLESTRIP) + " 2 36"});
    // Four floats make one shader register. The placement fills floats 0 to 15, registers 0 to 3,
    // in the matrix's own element order.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m_fake.vertexConstants[static_cast<size_t>(i)], placement.data[i]);
    Matrix4 clipToView;
    m_camera->GetTransform(KelvoGFX::SPACE_CLIP, KelvoGFX::SPACE_VIEW, &clipToView);
    // Unlike the placement, the clip-to-view matrix arrives transposed. It fills floats 16 to 31,
    // registers 4 to 7.
    clipToView.Transpose();
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m_fake.vertexConstants[static_cast<size_t>(16 + i)], clipToView.data[i]);
    // Register 8 carries the width, the height and the far plane, with zero in the last component.
    EXPECT_EQ(std::vector<float>(m_fake.vertexConstants.begin() + 32, m_fake.vertexConstants.begin() + 36),
              (std::vector<float>{320.0f, 240.0f, m_camera->GetFarPlane(), 0.0f}));
    // The quad: strip order, texture coordinates, zero view rays.
    const std::vector<float> quad = {1, -1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0,
                                     -1, -1, 1, 1, 0, 1, 0, 0, 0, -1, 1, 1, 1, 0, 0, 0, 0, 0};
    // Fatal on purpose: the memcpy below takes its length from the received bytes, and sent has
    // room for just these 36 floats, 144 bytes.
    ASSERT_EQ(m_fake.userVertices.size(), quad.size() * sizeof(float));
    std::vector<float> sent(quad.size());
    std::memcpy(sent.data(), m_fake.userVertices.data(), m_fake.userVertices.size());
    EXPECT_EQ(sent, quad);
    // A failed draw is reported.
    m_fake.Fail("DrawPrimitiveUP");
    testsupport::CaptureStdout out;
    EXPECT_EQ(m_renderer->DrawFullScreenPass(state, *m_camera, placement), KelvoGFX::GR_FAILED);
    EXPECT_EQ(out.Text(), "Failed to apply effect.\n");
}

// The scale is the viewport's share of the screen: 640 / 1280 = 0.5 and 720 / 720 = 1. The offset
// is the viewport's centre in clip space: x = 960 / 1280 * 2 - 1 = 0.5 and y = 1 - 360 / 720 * 2 =
// 0.
TEST_F(RendererWiringTest, TheFinalPlacementOfTheRightHalf) {
    const Matrix4 m = Renderer::FinalPlacement({640, 0, 640, 720}, 1280, 720);
    EXPECT_FLOAT_EQ(m(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(m(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(m(0, 3), 0.5f);
    EXPECT_FLOAT_EQ(m(1, 3), 0.0f);
    // The upper left quarter has its centre at (320, 180), so x = 320 / 1280 * 2 - 1 = -0.5 and y
    // = 1 - 180 / 720 * 2 = 0.5.
    const Matrix4 top = Renderer::FinalPlacement({0, 0, 640, 360}, 1280, 720);
    EXPECT_FLOAT_EQ(top(0, 3), -0.5f);
    EXPECT_FLOAT_EQ(top(1, 3), 0.5f) << "y grows downwards on the screen";
}

TEST_F(RendererWiringTest, DebugPrimitiveCounts) {
    KelvoGFX::ModelVertex four[4];
    m_fake.ClearCalls();
    // The last two numbers must fit each other. The pairs 4 and 0, 3 and 2, 2 and 3 are refused,
    // as the first does not divide evenly by the second. The pair 1 and 1 is accepted, though one
    // point makes no line.
    EXPECT_EQ(m_renderer->DrawDebugVertices(*m_camera, Matrix4(), KelvoGFX::Color(), four, 4, 0),
              KelvoGFX::GR_INVALID_ARGUMENT);
    EXPECT_EQ(m_renderer->DrawDebugVertices(*m_camera, Matrix4(), KelvoGFX::Color(), four, 3, 2),
              KelvoGFX::GR_INVALID_ARGUMENT);
    EXPECT_EQ(m_renderer->DrawDebugVertices(*m_camera, Matrix4(), KelvoGFX::Color(), four, 2, 3),
              KelvoGFX::GR_INVALID_ARGUMENT);
    EXPECT_EQ(m_renderer->DrawDebugVertices(*m_camera, Matrix4(), KelvoGFX::Color(), four, 1, 1), KelvoGFX::GR_OK);
    EXPECT_EQ(m_fake.CountLogged("DrawPrimitiveUP"), 0) << "a one-point strip draws nothing";
    EXPECT_EQ(m_renderer->DrawDebugBox(*m_camera, Matrix4(), KelvoGFX::Color()), KelvoGFX::GR_OK);
    EXPECT_EQ(m_renderer->DrawDebugSphere(*m_camera, Matrix4(), KelvoGFX::Color()), KelvoGFX::GR_OK);
    const std::string strip = "DrawPrimitiveUP " + std::to_string(D3DPT_LINESTRIP);
    // A strip of n lines runs through n + 1 points. The box comes first with 15 lines, the least
    // that one strip needs for a box's twelve edges, then the sphere with two strips. The stride
    // of 12 bytes is a bare position of three floats.
    EXPECT_EQ(m_fake.Logged("DrawPrimitiveUP"),
              (std::vector<std::string>{strip + " 15 12", strip + " 49 12", strip + " 24 12"}));
    // Transformed on the processor: the box's first point through T.
    m_fake.ClearCalls();
    EXPECT_EQ(m_renderer->DrawDebugBox(*m_camera, Matrix4::Translation(1.0f, 2.0f, 3.0f), KelvoGFX::Color()),
              KelvoGFX::GR_OK);
    std::vector<float> first(3);
    std::memcpy(first.data(), m_fake.userVertices.data(), 3 * sizeof(float));
    // Without the translation by (1, 2, 3) this is the corner (0.5, 0.5, 0.5). The vertices reach
    // the device already moved, so no matrix has to be read to check it.
    EXPECT_EQ(first, (std::vector<float>{1.5f, 2.5f, 3.5f}));
    // The state was applied: the cache holds what the device received.
    EXPECT_TRUE(m_device->GetRenderStateCache()->wireframe);
    EXPECT_EQ(m_device->GetRenderStateCache()->renderTargets[0].Get(), m_renderer->GetColorTarget().Get());
}

// The render states of the entry passes at their draws, replayed from the
// log: skybox, the geometry pass's groups and the forward pass.
TEST_F(RendererWiringTest, EntryPassesDrawWithTheirTargetsAndStates) {
    // The three masks split the scene: a node in layer 128 is seen by the skybox pass alone, and a
    // node in layer 1 by the camera's other passes alone, since 128 & ~128 is 0 and 1 & ~128 is 1.
    m_device->SetSkyboxLayerMask(128);
    m_camera->SetLayerMask(~128);
    m_camera->SetSkyboxMask(128);
    auto box = [this](const std::string& name, float x) {
        std::vector<KelvoGFX::ModelVertex> vertices =
            graphicstest::BoxVertices(KMAT::Vector3(0.5f, 0.5f, 0.5f), KMAT::Vector3(x, 0.0f, 0.0f));
        // The vertices are an unindexed triangle list, three to a triangle, passed as a single
        // group.
        const int triangles = static_cast<int>(vertices.size() / 3);
        KelvoGFX::iNode* node = m_device->CreateMeshNode(name, vertices.data(), static_cast<int>(vertices.size()),
                                                         &triangles, 1);
        // Not an ASSERT, because a fatal assertion returns without a value and this lambda has to
        // return the node.
        EXPECT_NE(node, nullptr);
        return node;
    };
    box("sky", 0.0f)->SetLayerMask(128, true);
    // Out of the skybox layer, which every bit (the default mask) shares.
    box("opaque", -1.0f)->SetLayerMask(1, true);
    KelvoGFX::iNode* undepth = box("undepth", 0.0f);
    undepth->SetLayerMask(1, true);
    // Without the depth test the node falls into a group of its own, drawn after the ordinary
    // opaque geometry.
    undepth->SetDepthTest(false, true);
    KelvoGFX::iNode* glass = box("glass", 1.0f);
    glass->SetLayerMask(1, true);
    // An opacity below one moves the node out of the geometry pass and into the forward pass,
    // where it is blended.
    glass->SetOpacity(0.5f, true);
    // Render goes straight to the renderer, so the scene update is called here, after the last
    // change to the nodes and with no time passing.
    m_device->GetSceneManager()->Update(0.0f);
    m_device->MarkRenderStateUnknown();  // the first Apply sends every state
    Render(m_camera, false);
    const std::vector<graphicstest::DrawBindings> draws = graphicstest::BindingsAtDraws(m_fake.log);
    std::vector<graphicstest::DrawBindings> meshes;
    for (const graphicstest::DrawBindings& draw : draws) {
        // Meshes are drawn indexed and the full-screen quads with DrawPrimitiveUP, so the name of
        // the call tells them apart.
        if (draw.draw.rfind("DrawIndexedPrimitive", 0) == 0) meshes.push_back(draw);
    }
    ASSERT_EQ(meshes.size(), 4u) << "sky, opaque, the entry without depth test, glass";
    const std::array<std::string, 4> gBuffer = {Label(m_renderer->GetDepthTarget()), "?", "?", "?"};
    for (const graphicstest::DrawBindings& draw : meshes) {
        EXPECT_EQ(draw.targets[0], gBuffer[0]) << draw.draw;
        EXPECT_NE(draw.targets[3], "null") << "all four targets bound";
        EXPECT_EQ(draw.states.at(D3DRS_CULLMODE), DWORD(D3DCULL_CW));
    }
    // The field order is the column order of the table below. In colourWrite, 0xF writes red,
    // green, blue and alpha, and 0x7 leaves the alpha of the target as it was.
    struct Expected {
        DWORD zEnable, zWrite, stencilFunction, stencilPass, stencilRef, blend, colourWrite;
    };
    // The rows stand in draw order. The geometry and forward rows write 1 into the stencil
    // wherever they draw, while the skybox row passes only where the stencil is not 1 and leaves
    // it unchanged.
    const Expected expected[4] = {
        {1, 1, D3DCMP_NOTEQUAL, D3DSTENCILOP_KEEP, 1, 0, 0xF},      // skybox
        {1, 1, D3DCMP_ALWAYS, D3DSTENCILOP_REPLACE, 1, 0, 0xF},     // geometry
        {0, 1, D3DCMP_ALWAYS, D3DSTENCILOP_REPLACE, 1, 0, 0xF},     // without depth test
        {1, 0, D3DCMP_ALWAYS, D3DSTENCILOP_REPLACE, 1, 1, 0x7},     // forward
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& states = meshes[static_cast<size_t>(i)].states;
        // The lookups use at(), which throws for a state that was never logged. This is why the
        // cached state was marked unknown before the frame.
        EXPECT_EQ(states.at(D3DRS_ZENABLE), expected[i].zEnable);
        EXPECT_EQ(states.at(D3DRS_ZWRITEENABLE), expected[i].zWrite);
        EXPECT_EQ(states.at(D3DRS_STENCILENABLE), 1u);
        EXPECT_EQ(states.at(D3DRS_STENCILFUNC), expected[i].stencilFunction);
        EXPECT_EQ(states.at(D3DRS_STENCILPASS), expected[i].stencilPass);
        EXPECT_EQ(states.at(D3DRS_STENCILREF), expected[i].stencilRef);
        EXPECT_EQ(states.at(D3DRS_ALPHABLENDENABLE), expected[i].blend);
        EXPECT_EQ(states.at(D3DRS_COLORWRITEENABLE), expected[i].colourWrite);
    }
    // Ordinary transparency: source times alpha plus target times one minus alpha, so an alpha of
    // 0.5 mixes both in equal parts.
    EXPECT_EQ(meshes[3].states.at(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(meshes[3].states.at(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
    // Full-screen quads draw with depth off.
    for (const graphicstest::DrawBindings& draw : draws) {
        if (draw.draw.rfind("DrawPrimitiveUP", 0) == 0) {
            EXPECT_EQ(draw.states.at(D3DRS_ZENABLE), 0u) << draw.draw;
        }
    }
}

}  // namespace
