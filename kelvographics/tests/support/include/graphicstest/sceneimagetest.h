/*
 * Renders scenes through the real device and turns each presented back buffer into floats that
 * tests can compare by region. SetUp builds the folder tree, window, device and camera, then hands
 * the fixture's picture buffer to the present hook through g_picture. A test adds nodes, aims the
 * camera with Look and calls Frame, and only then reads colours with At or Mean. TearDown unhooks
 * the reader before it destroys what the reader uses.
 */
#pragma once
// The fixture of the scene image tests: a device on GL (EGL surfaceless)
// with a 160 x 90 back buffer in a fresh copy of the source Resources, one
// camera over it, and the back buffer read in the present hook after each
// Frame. Regions of the picture are compared with a tolerance. For tests
// only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "d3d9/layer.h"
#include "device/dxdevice.h"
#include "graphicstest/meshbuilder.h"
#include "graphicstest/png.h"
#include "graphicstest/resourcetree.h"
#include "render/rendermanager.h"
#include "resources/backbuffer.h"
#include "scene/camera.h"
#include "scene/inode.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "win32/shellexecute.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

inline constexpr int kWidth = 160;
inline constexpr int kHeight = 90;
inline constexpr int kSkyboxLayer = 128;

struct Pixel {
    float r, g, b;
};

// Links the hook, a free function, to the running fixture's m_picture; null outside a test, which
// makes ReadBackBuffer do nothing.
inline std::vector<float>* g_picture = nullptr;

inline void ReadBackBuffer(IDirect3DDevice9* d3d) {
    KelvoGFX::DXDevice* device = KelvoGFX::DXDevice::Get();
    if (device == nullptr || g_picture == nullptr) return;
    // Fetched anew on each present, so no surface pointer is kept between frames.
    const auto& backBuffer = device->GetRenderManager()->GetBackBuffer();
    if (backBuffer.Get() == nullptr) return;
    D3D9Layer::ReadSurface(d3d, backBuffer->GetSurface(), g_picture);
}

class SceneImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown puts this process-wide setting back to nullptr.
        win32::SetShellOpener("kelvo-test-no-viewer");
        std::filesystem::create_directories(m_temp / "Game" / "Bin");
        std::filesystem::copy(graphicstest::SourceResources(), m_temp / "Resources",
                              std::filesystem::copy_options::recursive);
        // From Game/Bin the copied folder lies at ../../Resources, so the tree must exist before
        // the working folder changes.
        m_workingDir = std::make_unique<testsupport::ScopedWorkingDir>(m_temp / "Game" / "Bin");
        m_window = Platform::CreateHeadlessHandle(kWidth, kHeight);
        {
            testsupport::CaptureStdout quiet;
            m_device = KelvoGFX::DXDevice::Create(m_window, false, kWidth, kHeight);
        }
        // A failure here leaves SetUp early with m_camera still null; TearDown still runs and
        // copes with the null device.
        ASSERT_NE(m_device, nullptr);
        m_device->SetSkyboxLayerMask(kSkyboxLayer);
        m_device->SetMotionBlurEnabled(0);
        // The target is set before the hook, so the first present already has a place to write.
        g_picture = &m_picture;
        D3D9Layer::SetPresentHook(&ReadBackBuffer);
        m_camera = MakeCamera(KelvoGFX::Viewport{0, 0, kWidth, kHeight});
        m_camera->SetReflectionsEnabled(false);
        m_camera->SetAmbientColor(KelvoGFX::Color(1.0f, 1.0f, 1.0f, 1.0f));
        m_camera->SetFogColor(KelvoGFX::Color(0.0f, 0.0f, 1.0f, 1.0f));
        // The scene mask keeps every bit but 128 and the skybox mask is 0, so a test that wants a
        // sky layer must set the masks itself.
        m_camera->SetLayerMask(~kSkyboxLayer);
        m_camera->SetSkyboxMask(0);
    }

    void TearDown() override {
        // The hook goes first: no later step may write into a picture that is about to disappear.
        D3D9Layer::SetPresentHook({});
        g_picture = nullptr;
        // The camera reference is dropped while the device that created it still exists.
        m_cameraPointer = KUTL::KelvoPointer<KelvoGFX::iCamera>();
        delete m_device;
        m_device = nullptr;
        DestroyWindow(m_window);
        m_workingDir.reset();
        win32::SetShellOpener(nullptr);
    }

    KelvoGFX::Camera* MakeCamera(const KelvoGFX::Viewport& viewport) {
        // The fixture holds one camera reference, so another call replaces the one held before.
        m_cameraPointer = m_device->CreateCamera(viewport);
        auto* camera = dynamic_cast<KelvoGFX::Camera*>(m_cameraPointer.Get());
        EXPECT_NE(camera, nullptr);
        return camera;
    }

    // Looks from position at target.
    static void Look(KelvoGFX::Camera* camera, const KMAT::Vector3& position, const KMAT::Vector3& target) {
        camera->m_position = position;
        camera->m_target = target;
    }

    KelvoGFX::iNode* Box(const std::string& name, const KMAT::Vector3& half, const KMAT::Vector3& centre,
                         const KMAT::Vector3& rgb) {
        std::vector<KelvoGFX::ModelVertex> vertices = graphicstest::BoxVertices(half, centre);
        // The vertices are a plain triangle list, so 36 of them would give 12 triangles, all in
        // the single material range passed below.
        const int triangles = static_cast<int>(vertices.size() / 3);
        KelvoGFX::iNode* node = m_device->CreateMeshNode(name, vertices.data(), static_cast<int>(vertices.size()),
                                                         &triangles, 1);
        EXPECT_NE(node, nullptr);
        if (node != nullptr) node->SetColor(rgb, true);
        return node;
    }

    void Frame(float dt = 1.0f / 60.0f) {
        // Emptying the picture first makes the size check below prove that the hook ran for this
        // very frame.
        m_picture.clear();
        ASSERT_EQ(m_device->RenderScene(dt), KelvoGFX::GR_OK);
        ASSERT_EQ(m_device->Present(), KelvoGFX::GR_OK);
        ASSERT_EQ(m_picture.size(), size_t(kWidth) * kHeight * 4);
        // KELVO_SCENE_PICTURES=<folder> keeps every picture for a person to look at.
        if (const char* folder = std::getenv("KELVO_SCENE_PICTURES")) {
            std::vector<uint8_t> rgba(m_picture.size());
            for (size_t i = 0; i < rgba.size(); ++i) {
                // Every fourth value is alpha and is written as opaque; colours are clamped first,
                // so 0.5 becomes 128 and 1.7 becomes 255.
                const float value = i % 4 == 3 ? 1.0f : std::clamp(m_picture[i], 0.0f, 1.0f);
                rgba[i] = static_cast<uint8_t>(std::lround(value * 255.0f));
            }
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            graphicstest::WritePng(std::filesystem::path(folder) /
                                       (std::string(info->name()) + "-" + std::to_string(m_frames++) + ".png"),
                                   kWidth, kHeight, rgba);
        }
    }

    Pixel At(int x, int y) const {
        // Four floats per pixel, rows one after another: (2, 1) starts at (160 + 2) * 4 = 648.
        // Needs a picture filled by Frame and coordinates inside it.
        size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return {m_picture[i], m_picture[i + 1], m_picture[i + 2]};
    }

    // The mean colour of a rectangle of pixels.
    Pixel Mean(int x0, int y0, int x1, int y1) const {
        Pixel sum = {0, 0, 0};
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Pixel p = At(x, y);
                sum.r += p.r;
                sum.g += p.g;
                sum.b += p.b;
                ++n;
            }
        }
        return {sum.r / n, sum.g / n, sum.b / n};
    }

    // Each channel is checked on its own, limits included; 0.08 is about 20 steps of 255.
    static bool Near(const Pixel& p, float r, float g, float b, float tolerance = 0.08f) {
        return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
    }

    static std::string Show(const Pixel& p) {
        return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
    }

    // Declared before m_workingDir and so destroyed after it: the process has left the folder
    // before the tree goes.
    testsupport::TempDir m_temp;
    std::unique_ptr<testsupport::ScopedWorkingDir> m_workingDir;
    HWND m_window = nullptr;
    // Owned by the fixture and deleted in TearDown.
    KelvoGFX::DXDevice* m_device = nullptr;
    KUTL::KelvoPointer<KelvoGFX::iCamera> m_cameraPointer;
    // Borrowed: m_cameraPointer keeps the object alive.
    KelvoGFX::Camera* m_camera = nullptr;
    std::vector<float> m_picture;
    int m_frames = 0;
};

// Works only inside the fixture's tests, since Near and Show are its members. The pixel expression
// is evaluated again for the message when the check fails.
#define EXPECT_COLOUR(pixel, r, g, b) EXPECT_TRUE(Near(pixel, r, g, b)) << Show(pixel)
