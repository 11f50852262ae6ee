#pragma once
// The graphics device on the Direct3D layer over a headless GL surface (EGL
// surfaceless), run from a working folder whose "..\..\Resources\" is a
// fresh temp tree (m_temp / "Resources") holding copies of the source tree's
// default textures and default shaders. The shader-log viewer is replaced by
// one that cannot start, so a log's path is printed instead. For tests only:
// it needs GoogleTest and the kelvoutils test support.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "d3d9/layer.h"
#include "device/dxdevice.h"
#include "graphicstest/resourcetree.h"
#include "resources/resourcemanager.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "win32/shellexecute.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

class GLDeviceTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        win32::SetShellOpener("kelvo-test-no-viewer");
        std::filesystem::create_directories(m_temp / "Game" / "Bin");
        for (const char* file : {"__DEFAULT__.png", "__NORMALMAP__.png", "__NORMAL_NOISE__.png",
                                 "Shaders/Default.vsh", "Shaders/Default.psh"}) {
            ASSERT_TRUE(graphicstest::CopySourceResource(m_temp / "Resources", file)) << file;
        }
        m_workingDir = std::make_unique<testsupport::ScopedWorkingDir>(m_temp / "Game" / "Bin");
        m_window = Platform::CreateHeadlessHandle(kWidth, kHeight);
        {
            testsupport::CaptureStdout quiet;
            m_device = KelvoGFX::DXDevice::Create(m_window, false, kWidth, kHeight);
        }
        ASSERT_NE(m_device, nullptr);
        m_resources = m_device->GetResourceManager();
    }

    void TearDown() override {
        delete m_device;
        m_device = nullptr;
        DestroyWindow(m_window);
        m_workingDir.reset();
        win32::SetShellOpener(nullptr);
    }

    // The pixels of a colour surface, RGBA floats, top row first.
    std::vector<float> Read(IDirect3DSurface9* surface, UINT* width = nullptr, UINT* height = nullptr) {
        std::vector<float> rgba;
        EXPECT_EQ(D3D9Layer::ReadSurface(m_device->GetD3DDevice(), surface, &rgba, width, height), D3D_OK);
        return rgba;
    }

    // Hot reload with its output: what ReloadChangedFiles printed.
    std::string ReloadChangedFiles() {
        testsupport::CaptureStdout out;
        m_resources->ReloadChangedFiles();
        return out.Text();
    }

    testsupport::TempDir m_temp;
    std::unique_ptr<testsupport::ScopedWorkingDir> m_workingDir;
    HWND m_window = nullptr;
    KelvoGFX::DXDevice* m_device = nullptr;
    KelvoGFX::ResourceManager* m_resources = nullptr;
};
