/*
 * Runs whole frames through the device, and calls the render manager directly, on a fake Direct3D
 * device that records its calls. The checks cover which cameras are drawn, how renderers and
 * shared targets are pooled and reused, and what remains after a failure, a release or a device
 * reset. RenderFrame collects a frame's result, printed text and GPU events. CameraEvents cuts
 * those events down to the two outer levels, and Drawn turns them into the names of the cameras
 * that were really rendered. Pool contents are compared by pointer and by count, so a change in
 * which pass borrows a target shows up in these numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d3d9/layer.h"
#include "graphicstest/devicefixture.h"
#include "render/renderer.h"
#include "render/rendermanager.h"
#include "resources/rendertarget.h"
#include "resources/resourcemanager.h"
#include "scene/camera.h"
#include "scene/scenemanager.h"

namespace {

using KelvoGFX::RenderManager;
using KelvoGFX::Viewport;
using KUTL::KelvoPointer;

// Complete with its line break, because the tests compare the whole printed output and repeat this
// text once for each expected warning.
const char kCovered[] =
    "WARNING: Skipping viewport because it is covered by another! Don't forget to call SetEnabled(false)\n";

// Each test makes its own cameras, so a frame without cameras can be tested as well. Camera names
// in the events count from zero in the order of creation.
class RenderManagerTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        CacheDefaultShaders();
        m_manager = m_device->GetRenderManager();
    }

    void TearDown() override {
        // RenderFrame leaves the static recording switch on, so it is turned off here for the
        // tests that follow.
        D3D9Layer::SetPerfRecording(false);
        FakeDeviceTest::TearDown();
    }

    // A camera without reflections: the reflection pass, with its renderer
    // and targets of its own, has its tests with the renderer's.
    KelvoPointer<KelvoGFX::iCamera> MakeCamera(const Viewport& viewport) {
        KelvoPointer<KelvoGFX::iCamera> camera = m_device->CreateCamera(viewport);
        camera->SetReflectionsEnabled(false);
        return camera;
    }

    // The cameras' events and their 3D and 2D steps, without the passes'
    // events inside them.
    static std::vector<std::string> CameraEvents(const std::vector<std::string>& events) {
        std::vector<std::string> kept;
        // An EndEvent carries no name, so depth is what pairs it with its beginning. A camera
        // opens at depth 0 and its 3D step at depth 1, and both are kept. A pass inside the step
        // opens at depth 2 and is dropped. Its end brings the depth from 3 to 2 and is dropped
        // too, while the end of the step brings it to 1 and is kept.
        int depth = 0;
        for (const std::string& event : events) {
            if (event.rfind("BeginEvent ", 0) == 0) {
                if (depth++ < 2) kept.push_back(event);
            } else if (event == "EndEvent") {
                if (--depth < 2) kept.push_back(event);
            }
        }
        return kept;
    }

    // One frame through the device: its result, what it printed and the GPU
    // events it opened, in the layer's record.
    struct Frame {
        // The result of the whole frame, which can be an error although other cameras were drawn.
        KelvoGFX::GRESULT result;
        std::string out;
        std::vector<std::string> events;
    };
    Frame RenderFrame() {
        D3D9Layer::SetPerfRecording(true);
        Frame frame;
        // The captures have to stand before RenderScene, and out is read while it is still
        // capturing. The debug text is only held back, so a test that checks it must capture it
        // itself.
        testsupport::CaptureStdout out;
        testsupport::CaptureStderr debug;
        frame.result = m_device->RenderScene(0.016f);
        frame.out = WithoutStandInMessages(out.Text());
        frame.events = CameraEvents(D3D9Layer::GetPerfRecord());
        return frame;
    }

    // The cameras whose 3D frame ran, by their event.
    static std::vector<std::string> Drawn(const std::vector<std::string>& events) {
        // A camera's event alone does not count, since a disabled camera has one too. The name is
        // remembered and added when the 3D step opens: "BeginEvent Camera1" followed directly by
        // "EndEvent" adds nothing.
        std::vector<std::string> drawn;
        std::string camera;
        for (const std::string& event : events) {
            if (event.rfind("BeginEvent Camera", 0) == 0) camera = event.substr(11);
            if (event == "BeginEvent 3DRendering") drawn.push_back(camera);
        }
        return drawn;
    }

    RenderManager* m_manager = nullptr;
};

TEST_F(RenderManagerTest, WithoutCamerasTheFrameClearsAndDrawsTheOverlay) {
    Frame frame = RenderFrame();
    EXPECT_EQ(frame.result, KelvoGFX::GR_OK);
    EXPECT_EQ(frame.out, "");
    EXPECT_TRUE(frame.events.empty());
    // The whole list of recorded calls: the scene is begun and ended even with nothing to draw,
    // and the target alone (flag 1) is cleared to opaque black.
    const std::vector<std::string> expected = {"TestCooperativeLevel", "BeginScene",
                                               "Clear 1 " + std::to_string(0xFF000000u), "EndScene"};
    EXPECT_EQ(m_fake.calls, expected);
    // The overlay camera took a target of the window's size and gave it back.
    ASSERT_EQ(m_manager->GetFreeTargets().size(), 1u);
    EXPECT_EQ(m_manager->GetFreeTargets()[0]->GetWidth(), 640);
    EXPECT_TRUE(m_manager->GetUsedTargets().empty());
    EXPECT_TRUE(m_manager->GetRenderers().empty());
}

TEST_F(RenderManagerTest, ALaterCameraThatContainsAnEarlierOneHidesIt) {
    // One row of the table: viewports and enabled run in parallel, one entry for each camera, and
    // drawn lists the names expected to reach the 3D step.
    struct Case {
        const char* what;
        std::vector<Viewport> viewports;
        std::vector<bool> enabled;
        std::vector<std::string> drawn;
        int warnings;
    };
    const Viewport full{0, 0, 640, 480};
    const Viewport small{100, 100, 200, 150};
    // Only a later, enabled camera hides an earlier one, and only by containing it entirely. In
    // the last row the third camera does not hide the first: the small viewport ends at y = 100 +
    // 150 = 250, below the third one's edge at 240. The full viewport would contain it, but is
    // disabled.
    const Case cases[] = {
        {"equal viewports: the later is drawn", {full, full}, {true, true}, {"Camera1"}, 1},
        {"small, then full", {small, full}, {true, true}, {"Camera1"}, 1},
        {"full, then small", {full, small}, {true, true}, {"Camera0", "Camera1"}, 0},
        {"a disabled camera hides nothing", {small, full}, {true, false}, {"Camera0"}, 0},
        {"disabled cameras still count", {small, full, {0, 0, 320, 240}}, {true, false, true}, {"Camera0", "Camera2"},
         0},
    };
    for (const Case& c : cases) {
        std::vector<KelvoPointer<KelvoGFX::iCamera>> cameras;
        for (size_t i = 0; i < c.viewports.size(); ++i) {
            cameras.push_back(MakeCamera(c.viewports[i]));
            cameras.back()->SetEnabled(c.enabled[i]);
        }
        Frame frame = RenderFrame();
        EXPECT_EQ(frame.result, KelvoGFX::GR_OK) << c.what;
        EXPECT_EQ(Drawn(frame.events), c.drawn) << c.what;
        std::string warnings;
        // One full warning for each hidden camera. With zero warnings the output has to be empty.
        for (int i = 0; i < c.warnings; ++i) warnings += kCovered;
        EXPECT_EQ(frame.out, warnings) << c.what;
        // Cameras left over would shift the numbering, and the next case expects its first camera
        // to be Camera0 again.
        for (KelvoPointer<KelvoGFX::iCamera>& camera : cameras) m_device->DestroyCamera(camera);
    }
}

TEST_F(RenderManagerTest, EveryCameraHasItsEventWithTheRenderingSteps) {
    KelvoPointer<KelvoGFX::iCamera> a = MakeCamera({0, 0, 320, 240});
    KelvoPointer<KelvoGFX::iCamera> b = MakeCamera({320, 0, 320, 240});
    // The disabled camera in the middle still gets an empty event and keeps its number, so the
    // third camera is Camera2.
    b->SetEnabled(false);
    KelvoPointer<KelvoGFX::iCamera> c = MakeCamera({0, 240, 320, 240});
    Frame frame = RenderFrame();
    ASSERT_EQ(frame.result, KelvoGFX::GR_OK);
    const std::vector<std::string> expected = {
        "BeginEvent Camera0", "BeginEvent 3DRendering", "EndEvent", "BeginEvent 2DRendering", "EndEvent", "EndEvent",
        "BeginEvent Camera1", "EndEvent",
        "BeginEvent Camera2", "BeginEvent 3DRendering", "EndEvent", "BeginEvent 2DRendering", "EndEvent", "EndEvent"};
    EXPECT_EQ(frame.events, expected);
    // No event name is left open after the frame, so each begin had its end.
    EXPECT_TRUE(m_device->GetGpuEventNames().empty());
    // One renderer of the shared size made its depth surface in this frame;
    // each drawn camera clears its G-buffer (depth target white; G-buffer 2
    // and 3 with depth and stencil; depth after the skybox).
    const std::vector<std::string> gBuffer = {"Clear 1 " + std::to_string(0xFFFFFFFFu), "Clear 7 0", "Clear 2 0"};
    std::vector<std::string> calls = {"TestCooperativeLevel", "BeginScene", "Clear 1 " + std::to_string(0xFF000000u),
                                      "CreateDepthStencilSurface 320x240 " + std::to_string(D3DFMT_D24S8)};
    calls.insert(calls.end(), gBuffer.begin(), gBuffer.end());
    // Inserted a second time for the second drawn camera. The depth surface is not expected again,
    // because both cameras use one renderer.
    calls.insert(calls.end(), gBuffer.begin(), gBuffer.end());
    calls.push_back("EndScene");
    EXPECT_EQ(m_fake.calls, calls);
}

TEST_F(RenderManagerTest, CamerasOfOneSizeShareARendererAndANewSizeGrowsThePool) {
    KelvoPointer<KelvoGFX::iCamera> left = MakeCamera({0, 0, 320, 240});
    KelvoPointer<KelvoGFX::iCamera> right = MakeCamera({320, 0, 320, 240});
    ASSERT_EQ(RenderFrame().result, KelvoGFX::GR_OK);
    ASSERT_EQ(m_manager->GetRenderers().size(), 1u);
    // Kept as a bare pointer to compare identity: a later request for this size must return this
    // very object and not an equal one.
    KelvoGFX::Renderer* shared = m_manager->GetRenderers()[0].Get();
    EXPECT_EQ(shared->GetWidth(), 320);
    EXPECT_EQ(shared->GetHeight(), 240);
    EXPECT_EQ(m_manager->GetRenderer(320, 240).Get(), shared);

    // No renderer of 160x120 exists yet, so the pool grows from one to two. The first keeps its
    // place, and the next frame, with three cameras of two sizes, adds nothing.
    KelvoPointer<KelvoGFX::iCamera> inset = MakeCamera({0, 240, 160, 120});
    ASSERT_EQ(RenderFrame().result, KelvoGFX::GR_OK);
    ASSERT_EQ(m_manager->GetRenderers().size(), 2u);
    EXPECT_EQ(m_manager->GetRenderers()[0].Get(), shared);
    EXPECT_EQ(m_manager->GetRenderers()[1]->GetWidth(), 160);
    ASSERT_EQ(RenderFrame().result, KelvoGFX::GR_OK);
    EXPECT_EQ(m_manager->GetRenderers().size(), 2u) << "a frame allocates no renderer once every size was seen";
}

TEST_F(RenderManagerTest, ARendererTakesItsTargetsAndGivesThemBack) {
    KelvoPointer<KelvoGFX::Renderer> renderer = m_manager->CreateRenderer(200, 100);
    ASSERT_NE(renderer.Get(), nullptr);
    ASSERT_TRUE(renderer->IsInitialized());
    EXPECT_EQ(renderer->GetDepthTarget()->GetWidth(), 200);
    // The depth target is a texture of the renderer's own in the G16R16 format. It is not among
    // the four shared targets counted below, and it takes another way on Release.
    EXPECT_EQ(m_fake.CountLogged("CreateTexture 200x100 1 " + std::to_string(D3DUSAGE_RENDERTARGET) + " " +
                                 std::to_string(D3DFMT_G16R16)),
              1);
    EXPECT_EQ(m_manager->GetUsedTargets().size(), 4u);
    const KelvoGFX::RenderTarget* shared[] = {renderer->GetColorTarget().Get(), renderer->GetGBufferTarget2().Get(),
                                              renderer->GetGBufferTarget3().Get(),
                                              renderer->GetScratchTarget().Get()};
    for (const KelvoGFX::RenderTarget* target : shared) {
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetHeight(), 100);
    }
    ASSERT_NE(renderer->GetDepthSurface(), nullptr);
    // Making the renderer also binds its depth surface on the device.
    EXPECT_EQ(static_cast<FakeDevice*>(m_device->GetD3DDevice())->BoundDepthStencil(), renderer->GetDepthSurface());
    const auto* declaration = dynamic_cast<const FakeVertexDeclaration*>(renderer->GetVertexDeclaration());
    ASSERT_NE(declaration, nullptr);
    ASSERT_EQ(declaration->Elements().size(), 3u);
    // The third element starts after a position of four floats and texture coordinates of two: 16
    // + 8 = 24 bytes.
    EXPECT_EQ(declaration->Elements()[2].Offset, 24);
    EXPECT_EQ(declaration->Elements()[2].UsageIndex, 1);

    EXPECT_EQ(renderer->Initialize(64, 64), KelvoGFX::GR_FAILED);
    EXPECT_EQ(renderer->GetWidth(), 200) << "a second Initialize keeps the first size";

    // The name has to be read before Release. Afterwards it shows that the depth target has left
    // the resource manager, while the four shared targets went back to the free list.
    const std::string depthName = renderer->GetDepthTarget()->GetName();
    renderer->Release();
    EXPECT_FALSE(renderer->IsInitialized());
    EXPECT_EQ(renderer->GetColorTarget().Get(), nullptr);
    EXPECT_EQ(m_manager->GetFreeTargets().size(), 4u);
    EXPECT_TRUE(m_manager->GetUsedTargets().empty());
    EXPECT_EQ(m_device->GetResourceManager()->Find<KelvoGFX::RenderTarget>(depthName).Get(), nullptr);
    // Made directly and of matching size, so the refusal below comes from the released renderer
    // and not from the viewport.
    KelvoGFX::Camera camera(m_device, 0.5f, {0, 0, 200, 100});
    EXPECT_EQ(renderer->Render(camera, false), KelvoGFX::GR_INVALID_ARGUMENT);
}

TEST_F(RenderManagerTest, ARendererThatCannotBeMadeSkipsItsCameraAndGivesItsTargetsBack) {
    KelvoPointer<KelvoGFX::iCamera> first = MakeCamera({0, 0, 320, 240});
    KelvoPointer<KelvoGFX::iCamera> second = MakeCamera({320, 0, 320, 240});
    // The failure hits one call only: the first camera's renderer cannot be made, and the second
    // camera's request succeeds.
    m_fake.Fail("CreateVertexDeclaration");
    // RenderFrame is not used here because it keeps no debug text, and this test checks that as
    // well.
    D3D9Layer::SetPerfRecording(true);
    testsupport::CaptureStdout out;
    testsupport::CaptureStderr debug;
    // A camera without a renderer does not make the frame fail. An undrawable camera, as in the
    // next test, does give the frame an error.
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
    EXPECT_EQ(WithoutStandInMessages(out.Text()), "Failed to create vertex declaration.\n");
    // 4294967295 is -1 read as an unsigned 32-bit number.
    EXPECT_EQ(WithoutStandInMessages(debug.Text()), "Internal Failure! GR: 4294967295\n");
    // The second camera asks again and gets the renderer.
    EXPECT_EQ(Drawn(D3D9Layer::GetPerfRecord()), (std::vector<std::string>{"Camera1"}));
    ASSERT_EQ(m_manager->GetRenderers().size(), 1u);
    // Two cameras and one renderer's four shared targets in use; the failed
    // renderer's four were free again, then four of them were reused. Free:
    // the overlay's, the one the skybox pass's copy of the camera took and the
    // lighting pass's directional shadow target.
    EXPECT_EQ(m_manager->GetUsedTargets().size(), 6u);
    EXPECT_EQ(m_manager->GetFreeTargets().size(), 3u);
}

TEST_F(RenderManagerTest, AnUndrawableCameraSkipsOnlyItselfAndTheNextFrameRuns) {
    // Empty and outside the next camera's viewport, so not covered by it.
    KelvoPointer<KelvoGFX::iCamera> empty = MakeCamera({700, 0, 0, 0});
    KelvoPointer<KelvoGFX::iCamera> next = MakeCamera({0, 0, 640, 480});
    for (int frame = 0; frame < 2; ++frame) {
        // Queued anew in each round, so the checks below show for both frames that the debug
        // shapes are dropped even when the frame returns an error.
        m_device->DrawSphere(KMAT::Matrix4(), KelvoGFX::Color(), 1);
        m_device->LineTo(1, 2, 3, 1);
        Frame result = RenderFrame();
        // The frame was drawn: its debug entities go with its vertices.
        EXPECT_TRUE(m_device->GetSceneManager()->GetDebugEntities().empty()) << frame;
        EXPECT_EQ(m_device->GetSceneManager()->GetDebugVertexCount(), 0);
        // The error of the first camera is still the frame's result, although the second camera
        // was drawn after it.
        EXPECT_EQ(result.result, KelvoGFX::GR_INVALID_ARGUMENT);
        EXPECT_EQ(Drawn(result.events), (std::vector<std::string>{"Camera1"})) << frame;
        // The counts run on over both frames, so they must be 1 and then 2. A scene left open by
        // the error would spoil the second frame.
        EXPECT_EQ(m_fake.Count("EndScene"), frame + 1) << "the scene is ended so the next one can begin";
        EXPECT_EQ(m_fake.Count("BeginScene"), frame + 1);
    }
    // The overlay still ran: its target went back to the pool, beside the
    // lighting pass's directional shadow target.
    EXPECT_EQ(m_manager->GetFreeTargets().size(), 2u);
}

TEST_F(RenderManagerTest, ReleaseKeepsThePoolAndInitializeRemakesTheTargets) {
    EXPECT_EQ(m_manager->Initialize(), KelvoGFX::GR_FAILED) << "already initialized";
    KelvoPointer<KelvoGFX::iCamera> camera = MakeCamera({0, 0, 320, 240});
    KelvoGFX::Camera* own = dynamic_cast<KelvoGFX::Camera*>(camera.Get());
    ASSERT_EQ(RenderFrame().result, KelvoGFX::GR_OK);
    // Release keeps this object in the pool without its targets, so the pointer can be compared
    // again after the new Initialize.
    KelvoGFX::Renderer* pooled = m_manager->GetRenderers()[0].Get();
    KelvoGFX::ResourceManager* resources = m_device->GetResourceManager();

    // Releases the targets of the camera, the renderers and the manager in one step. The camera
    // and the pooled renderer live on, empty.
    ASSERT_EQ(m_manager->Release(), KelvoGFX::GR_OK);
    EXPECT_EQ(m_manager->Release(), KelvoGFX::GR_FAILED) << "nothing to release";
    EXPECT_FALSE(own->IsTargetMade());
    EXPECT_EQ(own->GetRenderTarget().Get(), nullptr);
    EXPECT_FALSE(pooled->IsInitialized());
    EXPECT_EQ(m_manager->GetRenderers().size(), 1u);
    EXPECT_TRUE(m_manager->GetFreeTargets().empty());
    EXPECT_TRUE(m_manager->GetUsedTargets().empty());
    EXPECT_EQ(m_manager->GetBackBuffer().Get(), nullptr);
    EXPECT_EQ(m_manager->GetShadowDepthSurface(), nullptr);
    for (const char* name : {"__back_buffer__", "shadowMap", "reflectionMap"}) {
        EXPECT_EQ(resources->Find<KelvoGFX::iResource>(name).Get(), nullptr) << name;
    }

    // The camera's target and the manager's maps are remade at once. A renderer waits until
    // GetRenderer asks for its size, and then the same object is initialized again.
    ASSERT_EQ(m_manager->Initialize(), KelvoGFX::GR_OK);
    EXPECT_TRUE(own->IsTargetMade());
    EXPECT_EQ(own->GetRenderTarget()->GetWidth(), 320);
    EXPECT_FALSE(pooled->IsInitialized()) << "renderers come back when they are next asked for";
    EXPECT_EQ(m_manager->GetRenderer(320, 240).Get(), pooled);
    EXPECT_TRUE(pooled->IsInitialized());
    EXPECT_NE(resources->Find<KelvoGFX::iResource>("shadowMap").Get(), nullptr);
}

TEST_F(RenderManagerTest, ASharedTargetGivenBackIsTakenAgainBySize) {
    KelvoPointer<KelvoGFX::RenderTarget> a = m_manager->AcquireSharedTarget(128, 64);
    KelvoPointer<KelvoGFX::RenderTarget> b = m_manager->AcquireSharedTarget(128, 64);
    ASSERT_NE(a.Get(), b.Get());
    m_manager->ReleaseSharedTarget(a);
    // 64x128 has as many pixels as the free 128x64 target, but the sides are swapped, so the pool
    // must make another one and leave the first free for the next request.
    EXPECT_NE(m_manager->AcquireSharedTarget(64, 128).Get(), a.Get()) << "the exact size only";
    EXPECT_EQ(m_manager->AcquireSharedTarget(128, 64).Get(), a.Get());
    EXPECT_TRUE(m_manager->GetFreeTargets().empty());
    // A target the pool did not hand out is only dropped.
    KelvoPointer<KelvoGFX::RenderTarget> stranger =
        m_device->GetResourceManager()->CreateRenderTarget(128, 64, D3DFMT_A8R8G8B8);
    m_manager->ReleaseSharedTarget(stranger);
    EXPECT_TRUE(m_manager->GetFreeTargets().empty());
}

TEST_F(RenderManagerTest, TheTargetsComeBackAfterADeviceReset) {
    KelvoPointer<KelvoGFX::iCamera> camera = MakeCamera({0, 0, 640, 480});
    KelvoGFX::Camera* own = dynamic_cast<KelvoGFX::Camera*>(camera.Get());
    ASSERT_EQ(RenderFrame().result, KelvoGFX::GR_OK);
    {
        testsupport::CaptureStdout quiet;
        // The back buffer grows from 640x480 to 800x600. The reset releases the manager, and the
        // next frame initializes it again without a call from the test.
        ASSERT_TRUE(m_device->Reset(m_window, false, 800, 600));
    }
    EXPECT_FALSE(m_manager->IsInitialized());
    EXPECT_FALSE(own->IsTargetMade());
    // The viewport does not follow the window by itself. Set while the camera has no target, it
    // decides the size in which the next frame makes one.
    camera->SetViewport({0, 0, 800, 600});
    m_fake.ClearCalls();
    ASSERT_EQ(RenderFrame().result, KelvoGFX::GR_OK);
    EXPECT_TRUE(m_manager->IsInitialized());
    EXPECT_EQ(own->GetRenderTarget()->GetWidth(), 800);
    EXPECT_EQ(m_fake.Count("CreateDepthStencilSurface 800x600 " + std::to_string(D3DFMT_D24S8)), 2)
        << "the back buffer's and the renderer's";
    // The renderer of 640x480 stays in the first place without targets, and the one for 800x600 is
    // added behind it.
    ASSERT_EQ(m_manager->GetRenderers().size(), 2u);
    EXPECT_FALSE(m_manager->GetRenderers()[0]->IsInitialized()) << "the old size waits in the pool";
}

}  // namespace
