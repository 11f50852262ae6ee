/*
 * Drives a DXDevice through frames, device loss and recovery on a fake Direct3D that plays back
 * scripted results and logs the calls it gets. RenderScene tests the device, draws, and marks the
 * device lost on a bad state; Present shows the frame and deletes released resources or, on a lost
 * device, attempts the recovery. The device's lost and reset signals write into the same call log,
 * so a test can compare their order with the Direct3D calls. Further tests cover what RenderScene
 * does with queued debug lines, frame statistics, GPU events and cameras.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delegate.h"
#include "graphicstest/devicefixture.h"
#include "d3d9/layer.h"
#include "window/kelvowindow.h"
#include "render/rendermanager.h"
#include "resources/resourcemanager.h"
#include "scene/scenemanager.h"

namespace {

using KelvoGFX::DXDevice;
using KelvoGFX::KelvoWindow;

// The two callbacks log into the fake's own call list, which is what lets a test see that
// OnDeviceLost comes before Reset and OnDeviceReset after it.
void RecordLost() { g_fake->calls.push_back("OnDeviceLost"); }
void RecordReset() { g_fake->calls.push_back("OnDeviceReset"); }

// The window that the device's focus query reports. It is a global because the query is a plain
// function pointer, so SetUp puts it back to null for each test.
HWND g_focus = nullptr;
HWND FocusedWindow() { return g_focus; }

class DeviceLossTest : public FakeDeviceTest {
protected:
    // The device has to exist before the callbacks can be connected to its signals. With g_focus
    // null, no window has the focus until a test says so.
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        CacheDefaultShaders();
        m_device->OnDeviceLost.Connect(KUTL::MakeDelegate(&RecordLost));
        m_device->OnDeviceReset.Connect(KUTL::MakeDelegate(&RecordReset));
        DXDevice::SetFocusQuery(&FocusedWindow);
        g_focus = nullptr;
    }

    // Loses the device in the next RenderScene.
    void LoseDevice() {
        // The script holds a single result, used up by this one RenderScene, so later state tests
        // no longer see the loss. The log is cleared last, which lets the callers compare only
        // what happens after the loss.
        m_fake.cooperativeResults = {D3DERR_DEVICELOST};
        EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_FAILED);
        ASSERT_TRUE(m_device->IsLost());
        m_fake.calls.clear();
    }

    int Resets() const { return m_fake.Count("Reset"); }
};

TEST_F(DeviceLossTest, AWorkingFrameRendersPresentsAndDeletesReleasedResources) {
    KelvoGFX::ResourceManager* resources = m_device->GetResourceManager();
    // Taken before the test's own resource is added. That resource comes and goes within the
    // frame, so the final count differs from this one only by the overlay's target.
    const size_t builtIn = resources->GetCacheSize();
    KUTL::KelvoPointer<KelvoGFX::iResource> held =
        resources->Add<KelvoGFX::iResource>("Textures\\a.png", new KelvoGFX::iResource("Textures\\a.png"));
    m_device->ReleaseResource(held);
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
    EXPECT_NE(held.Get(), nullptr);  // released resources live until the present
    EXPECT_EQ(m_device->Present(), KelvoGFX::GR_OK);
    EXPECT_EQ(held.Get(), nullptr);
    // The built-in entries stay, and the overlay's shared target of the
    // window's size has joined them.
    EXPECT_EQ(resources->GetCacheSize(), builtIn + 1);
    ASSERT_EQ(m_device->GetRenderManager()->GetFreeTargets().size(), 1u);
    EXPECT_EQ(resources->Find<KelvoGFX::iResource>("Textures\\a.png").Get(), nullptr);
    // The fake logs numbers in decimal, so the clear colour 0xFF000000 appears as 4278190080.
    const std::vector<std::string> expected = {"TestCooperativeLevel", "BeginScene",
                                               "Clear 1 " + std::to_string(0xFF000000u), "EndScene", "Present"};
    EXPECT_EQ(m_fake.calls, expected);
}

TEST_F(DeviceLossTest, PresentFailureIsMinusFourAndKeepsReleasedResources) {
    KUTL::KelvoPointer<KelvoGFX::iResource> held = m_device->GetResourceManager()->Add<KelvoGFX::iResource>(
        "a", new KelvoGFX::iResource("a"));
    m_device->ReleaseResource(held);
    // Released resources are deleted only after a present that succeeds. Present itself does not
    // mark the device lost on this result; the state test at the start of the next frame does.
    m_fake.presentResult = D3DERR_DEVICELOST;
    EXPECT_EQ(m_device->Present(), KelvoGFX::GR_DIRECT3D_FAILED);
    EXPECT_NE(held.Get(), nullptr);
    EXPECT_FALSE(m_device->IsLost());  // noticed by the next RenderScene
}

TEST_F(DeviceLossTest, LossReleasesTargetsAndWaitsForFocusBeforeRecovering) {
    // The headless backend gives the test a game window whose handle can be used for the focus and
    // style checks.
    Platform::SetWindowBackend(Platform::WindowBackend::Headless);
    static int instance = 0;
    HWND game = nullptr;
    {
        testsupport::CaptureStdout quiet;
        KelvoWindow::SetApplicationInstance(&instance);
        ASSERT_TRUE(KelvoWindow::Create(false, 640, 480));
        game = KelvoWindow::Get()->GetHandle();
        // Moves the device onto the game window at 640x480, the size that the recovery is later
        // expected to report.
        ASSERT_TRUE(m_device->Reset(game, false, 640, 480));
    }
    // The window is disabled so that the end of the test can show that recovery enables it again.
    // The frame rendered right after shows that a disabled window alone does not stop rendering.
    SetWindowLongW(game, GWL_STYLE, GetWindowLongW(game, GWL_STYLE) | WS_DISABLED);
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);

    LoseDevice();
    EXPECT_FALSE(m_device->GetRenderManager()->IsInitialized());
    // A lost device returns at once from RenderScene, so rendering alone can never bring it back;
    // that is the work of Present.
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_FAILED);
    EXPECT_TRUE(m_fake.calls.empty()) << "a lost device does not even test itself";

    {
        // Without the focus nothing is tried.
        testsupport::CaptureStdout out;
        EXPECT_EQ(m_device->Present(), KelvoGFX::GR_FAILED);
        EXPECT_TRUE(m_fake.calls.empty());
        EXPECT_EQ(out.Text(), "");
    }
    {
        // With the focus on the game window, the same call now recovers the device. It still
        // returns GR_FAILED because this Present showed no frame, so callers must not read that
        // result as "still lost"; IsLost tells the difference.
        g_focus = game;
        testsupport::CaptureStdout out;
        EXPECT_EQ(m_device->Present(), KelvoGFX::GR_FAILED);
        EXPECT_FALSE(m_device->IsLost());
        EXPECT_EQ(out.Text(),
                  "Device is operational!\nResetting device... 640x480 Windowed\nReset Successful!\n"
                  "Device recovery successful!\n");
    }
    // The signal for the loss must precede Reset, because Direct3D 9 refuses a reset while
    // default-pool resources are still held, and the reset signal must follow it, once the device
    // can be used again.
    const std::vector<std::string> expected = {"TestCooperativeLevel", "OnDeviceLost", "Reset", "OnDeviceReset"};
    EXPECT_EQ(m_fake.calls, expected);
    EXPECT_EQ(GetWindowLongW(game, GWL_STYLE) & WS_DISABLED, 0);

    // Recovery does not rebuild the render targets. The next RenderScene does, which is why the
    // depth surface is counted after that frame.
    m_fake.calls.clear();
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
    EXPECT_TRUE(m_device->GetRenderManager()->IsInitialized());
    EXPECT_EQ(m_fake.Count("CreateDepthStencilSurface 640x480 " + std::to_string(D3DFMT_D24S8)), 1);

    {
        // The window is deleted while the headless backend is still selected; only then is the
        // usual backend put back for the tests that follow.
        testsupport::CaptureStdout quiet;
        delete KelvoWindow::Get();
    }
    Platform::SetWindowBackend(Platform::WindowBackend::Sdl);
}

TEST_F(DeviceLossTest, WithoutAGameWindowRecoveryIsTriedAtEveryPresent) {
    LoseDevice();
    // Two results plus 98 more make 100, just enough to use up every try of the first recovery.
    // The second Present finds the script empty, succeeds on its first try and brings the total to
    // 101. The focus is null throughout, and without a game window that does not hold recovery
    // back.
    m_fake.resetResults = {E_FAIL, E_FAIL};
    m_fake.resetResults.insert(m_fake.resetResults.end(), 98, E_FAIL);
    testsupport::CaptureStdout out;
    EXPECT_EQ(m_device->Present(), KelvoGFX::GR_FAILED);
    EXPECT_TRUE(m_device->IsLost());
    EXPECT_EQ(m_device->Present(), KelvoGFX::GR_FAILED);
    EXPECT_FALSE(m_device->IsLost());
    EXPECT_EQ(Resets(), 101);
}

TEST_F(DeviceLossTest, InternalErrorInRenderSceneKeepsTheDeviceWorking) {
    // An internal error fails just this frame. The device is not marked lost and keeps its
    // targets, so the next frame works without a reset.
    m_fake.cooperativeResults = {D3DERR_DRIVERINTERNALERROR};
    testsupport::CaptureStdout out;
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_FAILED);
    EXPECT_EQ(out.Text(), "d3d9 internal error. Abort!");
    EXPECT_FALSE(m_device->IsLost());
    EXPECT_TRUE(m_device->GetRenderManager()->IsInitialized());
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
}

TEST_F(DeviceLossTest, NotResetAlsoLosesTheDevice) {
    // A device that reports it is ready for a reset still needs one, so it is treated like a lost
    // one and gives up its targets.
    m_fake.cooperativeResults = {D3DERR_DEVICENOTRESET};
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_FAILED);
    EXPECT_TRUE(m_device->IsLost());
    EXPECT_FALSE(m_device->GetRenderManager()->IsInitialized());
}

// One scripted run of Reset and what it should lead to.
struct ResetCase {
    const char* name;
    // Handed out one per try. Once they run out the fake's Reset succeeds, so a case that must
    // fail to the end needs all 100 entries.
    std::vector<HRESULT> results;
    bool succeeds;
    // Counts the last try too, and equals the number of "Resetting device..." lines, as one is
    // printed before each try.
    int tries;
    std::string tail;  // what follows the last "Resetting device..." line
};

TEST_F(DeviceLossTest, ResetTriesUpToAHundredTimesAndStopsOnHardFailures) {
    const ResetCase cases[] = {
        {"out of memory", {D3DERR_OUTOFVIDEOMEMORY}, false, 1, "Reset Failed, Out of memory!\n"},
        {"internal error", {D3DERR_DRIVERINTERNALERROR}, false, 1, "Reset Failed, Internal error!\n"},
        {"invalid call", {D3DERR_INVALIDCALL}, false, 1, "Reset Failed, Invalid operation!\n"},
        {"removed", {D3DERR_DEVICEREMOVED}, false, 1, "Reset Failed, Device Removed!\n"},
        {"lost then back", {D3DERR_DEVICELOST, E_FAIL, D3D_OK}, true, 3, "Reset Successful!\n"},
        {"stays lost", std::vector<HRESULT>(100, D3DERR_DEVICELOST), false, 100, "Reset Failed, Device Lost!\n"},
        {"other failures", std::vector<HRESULT>(100, E_FAIL), false, 100, ""},
    };
    // Each case starts from a 640x480 device and asks for 800x600. The four hard failures end
    // after one try, while a lost device or any other failure is tried again until it succeeds or
    // 100 tries are used.
    for (const ResetCase& c : cases) {
        m_fake.calls.clear();
        m_fake.resetResults.assign(c.results.begin(), c.results.end());
        testsupport::CaptureStdout out;
        EXPECT_EQ(m_device->Reset(m_window, false, 800, 600), c.succeeds) << c.name;
        EXPECT_EQ(Resets(), c.tries) << c.name;
        // The signals belong to the whole Reset and not to a try: one loss signal even after 100
        // tries, and a reset signal only on success.
        EXPECT_EQ(m_fake.Count("OnDeviceLost"), 1) << c.name;
        EXPECT_EQ(m_fake.Count("OnDeviceReset"), c.succeeds ? 1 : 0) << c.name;
        std::string text = out.Text();
        const std::string line = "Resetting device... 800x600 Windowed\n";
        size_t lines = 0;
        // Counts the announcements by searching on from one character past each hit.
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++lines;
        EXPECT_EQ(lines, static_cast<size_t>(c.tries)) << c.name;
        // Takes the text after the last announcement, so messages of earlier tries do not matter.
        EXPECT_EQ(text.substr(text.rfind(line) + line.size()), c.tail) << c.name;
        // The back buffer size takes the requested value even if the reset fails, but the window
        // size follows only on success. After a failure the two therefore differ, 800 against 640.
        EXPECT_EQ(m_device->GetBackBufferWidth(), 800) << c.name;
        EXPECT_EQ(m_device->GetWindowWidth(), c.succeeds ? 800 : 640) << c.name;
        // Empties the script and returns to 640x480, which the next case's check of the old window
        // width depends on.
        m_fake.resetResults.clear();
        testsupport::CaptureStdout quiet;
        ASSERT_TRUE(m_device->Reset(m_window, false, 640, 480));
    }
}

TEST_F(DeviceLossTest, ResetReportsTheDeviceStateFirst) {
    struct Case {
        HRESULT state;
        const char* first;
    };
    const Case cases[] = {
        {D3DERR_DEVICELOST, "Device is not ready to be reset!\n"},
        {D3DERR_DEVICENOTRESET, "Device is ready to be reset!\n"},
        {D3D_OK, "Device is operational!\n"},
        {E_FAIL, ""},
    };
    // These four states only change the first line of output; the reset goes ahead in each case,
    // even when the device says it is not ready.
    for (const Case& c : cases) {
        m_fake.cooperativeResults = {c.state};
        testsupport::CaptureStdout out;
        EXPECT_TRUE(m_device->ResetDevice());
        EXPECT_EQ(out.Text(), std::string(c.first) + "Resetting device... 640x480 Windowed\nReset Successful!\n");
    }

    m_fake.calls.clear();
    // An internal error is the exception: ResetDevice gives up before the loss signal and before
    // any try.
    m_fake.cooperativeResults = {D3DERR_DRIVERINTERNALERROR};
    testsupport::CaptureStdout out;
    EXPECT_FALSE(m_device->ResetDevice());
    EXPECT_EQ(out.Text(), "Reset Failed, Internal error!\n");
    EXPECT_EQ(m_fake.Count("OnDeviceLost"), 0);
    EXPECT_EQ(Resets(), 0);
}

TEST_F(DeviceLossTest, ResetToFullScreenAndRefusedSizes) {
    // Bad sizes are refused before anything is changed: no signal, no Direct3D call, and the old
    // back buffer size and targets stay.
    EXPECT_FALSE(m_device->Reset(m_window, false, 0, 600));
    EXPECT_FALSE(m_device->Reset(m_window, false, 800, -1));
    EXPECT_TRUE(m_fake.calls.empty());
    EXPECT_EQ(m_device->GetBackBufferWidth(), 640);
    EXPECT_TRUE(m_device->GetRenderManager()->IsInitialized());

    testsupport::CaptureStdout out;
    KelvoGFX::DisplayMode mode = {1920, 1080, 32, 60};
    ASSERT_TRUE(m_device->Reset(m_window, true, mode));
    EXPECT_NE(out.Text().find("Resetting device... 1920x1080 Fullscreen\n"), std::string::npos);
    EXPECT_FALSE(m_fake.resetParameters.Windowed);
    EXPECT_EQ(m_fake.resetParameters.BackBufferWidth, 1920u);
    EXPECT_TRUE(m_device->IsFullscreen());
    EXPECT_EQ(m_device->GetWindowHeight(), 1080);
    // The targets come back with the next frame, at the new size.
    EXPECT_FALSE(m_device->GetRenderManager()->IsInitialized());
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
    EXPECT_EQ(m_fake.Count("CreateDepthStencilSurface 1920x1080 " + std::to_string(D3DFMT_D24S8)), 1);
}

TEST_F(DeviceLossTest, AFailedRenderKeepsTheDebugEntitiesQueued) {
    // Each LineTo adds two vertices, from the current point to the new one, and then moves the
    // point there. The two lines from the origin thus give four vertices, with (1, 0, 0) stored
    // twice.
    m_device->SetDebugColor(KelvoGFX::Color(1, 0, 0, 1));
    m_device->MoveTo(0, 0, 0);
    m_device->LineTo(1, 0, 0, 4);
    m_device->LineTo(1, 1, 0, 4);
    m_fake.beginSceneResult = E_FAIL;
    testsupport::CaptureStderr err;
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_FAILED);
    // Both codes are printed as unsigned numbers: E_FAIL, 0x80004005, as 2147500037, and a result
    // of -1 as 4294967295.
    EXPECT_EQ(err.Text(), "Internal Failure! HR: " + std::to_string(static_cast<unsigned>(E_FAIL)) +
                              "\nInternal Failure! GR: 4294967295\n");
    KelvoGFX::SceneManager* scene = m_device->GetSceneManager();
    ASSERT_EQ(scene->GetDebugEntities().size(), 1u);
    const KelvoGFX::DebugSceneEntity& lines = scene->GetDebugEntities()[0];
    EXPECT_EQ(lines.m_kind, KelvoGFX::DebugSceneEntity::LINES);
    // Vertices are addressed by a half-open range, so the end minus the first is their number.
    EXPECT_EQ(lines.m_endVertex - lines.m_firstVertex, 4);
    EXPECT_EQ(lines.GetLayerMask(), 4);
    EXPECT_EQ(lines.m_color.r, 1.0f);
    const KMAT::Vector3 expected[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scene->GetDebugVertices()[lines.m_firstVertex + i].position, expected[i]) << i;
    }

    // The next good frame draws and then drops them; an empty queue adds nothing.
    m_fake.beginSceneResult = D3D_OK;
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
    EXPECT_TRUE(scene->GetDebugEntities().empty());
    EXPECT_EQ(scene->GetDebugVertexCount(), 0);
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
    EXPECT_TRUE(scene->GetDebugEntities().empty());
}

TEST_F(DeviceLossTest, DebugLinesSplitOnColourAndLayerChanges) {
    m_fake.beginSceneResult = E_FAIL;  // keep the entities to look at them
    m_device->SetDebugColor(KelvoGFX::Color(1, 0, 0, 1));
    m_device->LineTo(1, 0, 0, 1);
    m_device->LineTo(2, 0, 0, 1);
    // Setting an equal colour does not start a new batch, so the three red lines share one of 6
    // vertices. The green line starts the second batch, and the change to layer 2 starts the third
    // although the colour stays.
    m_device->SetDebugColor(KelvoGFX::Color(1, 0, 0, 1));  // the same colour: one batch
    m_device->LineTo(3, 0, 0, 1);
    m_device->SetDebugColor(KelvoGFX::Color(0, 1, 0, 1));
    m_device->LineTo(4, 0, 0, 1);
    m_device->LineTo(5, 0, 0, 2);
    testsupport::CaptureStderr quiet;
    m_device->RenderScene(0.016f);
    const auto& entities = m_device->GetSceneManager()->GetDebugEntities();
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(entities[0].m_endVertex - entities[0].m_firstVertex, 6);
    EXPECT_EQ(entities[0].m_color.r, 1.0f);
    EXPECT_EQ(entities[1].m_endVertex - entities[1].m_firstVertex, 2);
    EXPECT_EQ(entities[1].m_color.g, 1.0f);
    EXPECT_EQ(entities[1].GetLayerMask(), 1);
    EXPECT_EQ(entities[2].GetLayerMask(), 2);

    // A lost device ignores LineTo.
    m_fake.beginSceneResult = D3D_OK;
    LoseDevice();
    // The line drawn while the device is lost is dropped, whereas the three earlier batches
    // outlast both the loss and the reset. The count is therefore still 3 after one more failed
    // frame.
    m_device->LineTo(9, 9, 9, 2);
    m_fake.resetResults.clear();
    {
        testsupport::CaptureStdout quiet;
        ASSERT_TRUE(m_device->Reset(m_window, false, 640, 480));
    }
    m_fake.beginSceneResult = E_FAIL;
    m_device->RenderScene(0.016f);
    EXPECT_EQ(m_device->GetSceneManager()->GetDebugEntities().size(), 3u);
}

TEST_F(DeviceLossTest, StatisticsCountFramesLookupsAndShares) {
    KelvoGFX::FrameStatistics* stats = m_device->GetFrameStatistics();
    // Cached fonts: one lookup each (a miss would load a font's files too).
    for (const char* key : {"_FONT_a_", "_FONT_b_"}) {
        m_device->GetResourceManager()->Add<KelvoGFX::iFont>(key, new KelvoGFX::iFont(key));
    }
    // The first frame takes the lookup counter back to zero, so the second frame reports just what
    // happens from here on.
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
    EXPECT_EQ(stats->frames, 1);
    m_device->GetFont("a");
    m_device->GetFont("b");
    // Filled in by hand to show that the next frame clears the counters and turns the phase times
    // into sums.
    stats->drawCalls = 9;
    stats->particles = 4;
    stats->phaseTimes[0] = 0.5f;
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
    EXPECT_EQ(stats->frames, 2);
    // The two fonts and the overlay's 2D pass, which looks its two shaders up.
    EXPECT_EQ(stats->resources, 4);
    // The count has moved into the statistics, and the counter starts again from zero.
    EXPECT_EQ(m_device->GetResourceManager()->GetLookupCount(), 0);
    EXPECT_EQ(stats->drawCalls, 0);
    EXPECT_EQ(stats->particles, 0);
    EXPECT_GT(stats->frameTime, 0.0f);
    EXPECT_FLOAT_EQ(stats->sums[0], 0.5f);
    // The second sum is the first divided by the measured frame time. That time varies from run to
    // run, so the expected value is computed from it and the tolerance is a thousandth of that
    // value: for a frame time of 0.01 the sum is 50, give or take 0.05.
    EXPECT_NEAR(stats->sums[1], 0.5f / stats->frameTime, 1e-3f * (0.5f / stats->frameTime));
    EXPECT_GT(stats->lastUpdate, 0);
    EXPECT_EQ(m_device->Present(), KelvoGFX::GR_OK);
    EXPECT_GE(stats->presentTime, 0.0f);
}

TEST_F(DeviceLossTest, GpuEventNamesAreShownWithTheirFirst63Characters) {
    // The device keeps the full 70 characters in its own stack, and only the copy passed to the
    // layer is cut to 63.
    const std::string name(70, 'x');
    D3D9Layer::SetPerfRecording(true);
    m_device->BeginGpuEvent("Outer");
    m_device->BeginGpuEvent(name);
    ASSERT_EQ(m_device->GetGpuEventNames().size(), 2u);
    EXPECT_EQ(m_device->GetGpuEventNames()[1], name);
    std::vector<std::string> shown = D3D9Layer::GetEventStack();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], std::string(63, 'x'));
    m_device->EndGpuEvent();
    m_device->EndGpuEvent();
    m_device->EndGpuEvent();  // nothing open: no harm
    EXPECT_TRUE(m_device->GetGpuEventNames().empty());
    EXPECT_TRUE(D3D9Layer::GetEventStack().empty());
    // The recording switch is static and would carry over into other tests. The record can still
    // be read after it is turned off.
    D3D9Layer::SetPerfRecording(false);
    // Every end reaches the layer, which ignores one with nothing open.
    const std::vector<std::string> calls = {"BeginEvent Outer", "BeginEvent " + std::string(63, 'x'), "EndEvent",
                                            "EndEvent", "EndEvent"};
    EXPECT_EQ(D3D9Layer::GetPerfRecord(), calls);
}

TEST_F(DeviceLossTest, RenderManagerNamesEveryCameraEvent) {
    // Order matters here: a camera is skipped only if an enabled one made later covers its
    // viewport. The 320x240 camera lies within the last one, and the disabled camera between them
    // does not count.
    KUTL::KelvoPointer<KelvoGFX::iCamera> a = m_device->CreateCamera({0, 0, 320, 240});
    KUTL::KelvoPointer<KelvoGFX::iCamera> b = m_device->CreateCamera({0, 0, 640, 480});
    b->SetEnabled(false);
    KUTL::KelvoPointer<KelvoGFX::iCamera> c = m_device->CreateCamera({0, 0, 640, 480});
    // Without the reflection pass's six faces.
    a->SetReflectionsEnabled(false);
    c->SetReflectionsEnabled(false);
    m_fake.ClearCalls();
    testsupport::CaptureStdout out;
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
    // The small camera lies inside the later full one; the disabled one hides nothing.
    EXPECT_EQ(WithoutStandInMessages(out.Text()),
              "WARNING: Skipping viewport because it is covered by another! Don't forget to call "
              "SetEnabled(false)\n");
    // Every event begun for a camera must also have been ended by the close of the frame.
    EXPECT_TRUE(m_device->GetGpuEventNames().empty());
    // The drawn camera's renderer is made in its first frame, with its depth
    // surface, and clears its G-buffer.
    const std::vector<std::string> expected = {"TestCooperativeLevel", "BeginScene",
                                               "Clear 1 " + std::to_string(0xFF000000u),
                                               "CreateDepthStencilSurface 640x480 " + std::to_string(D3DFMT_D24S8),
                                               "Clear 1 " + std::to_string(0xFFFFFFFFu), "Clear 7 0", "Clear 2 0",
                                               "EndScene"};
    EXPECT_EQ(m_fake.calls, expected);
}

}  // namespace
