#pragma once
// A device on the recording Direct3D stand-in and a headless window handle,
// run from a working folder whose "..\..\Resources\" is a fresh temp tree
// (m_temp / "Resources"). The shader-log viewer is replaced by one that
// cannot start, so a log's path is printed instead. For tests only: it needs GoogleTest and the
// kelvoutils test support.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "device/dxdevice.h"
#include "resources/pixelshader.h"
#include "resources/resourcemanager.h"
#include "resources/vertexshader.h"
#include "graphicstest/fakedirect3d.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "win32/shellexecute.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

// The text without the lines the renderer's passes give on the stand-in,
// which compiles no shader and loads no texture: shader-log paths, texture
// warnings and the compile failures on the debugger output.
inline std::string WithoutStandInMessages(const std::string& text) {
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        if (line.find("ShaderDebug.log") == std::string::npos &&
            line.rfind("Warning: Could not load texture!", 0) != 0 && line.rfind("Internal Failure! HR:", 0) != 0) {
            kept += line;
        }
        start = end;
    }
    return kept;
}

class FakeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fake = &m_fake;
        win32::SetShellOpener("kelvo-test-no-viewer");
        KelvoGFX::DXDevice::SetDirect3DFactory(FakeDirect3D::Create);
        std::filesystem::create_directories(m_temp / "Game" / "Bin");
        std::filesystem::create_directories(m_temp / "Resources");
        m_workingDir = std::make_unique<testsupport::ScopedWorkingDir>(m_temp / "Game" / "Bin");
        m_window = Platform::CreateHeadlessHandle(640, 480);
    }

    void TearDown() override {
        delete m_device;
        m_device = nullptr;
        DestroyWindow(m_window);
        KelvoGFX::DXDevice::SetDirect3DFactory(nullptr);
        KelvoGFX::DXDevice::SetFocusQuery(nullptr);
        EXPECT_EQ(m_fake.liveObjects, 0) << "Direct3D objects left unreleased";
        EXPECT_EQ(KelvoGFX::DXDevice::Get(), nullptr);
        m_workingDir.reset();
        g_fake = nullptr;
        win32::SetShellOpener(nullptr);
    }

    // A working device; its creation output is swallowed and the call log
    // cleared.
    KelvoGFX::DXDevice* MakeDevice(int width = 640, int height = 480, bool fullscreen = false) {
        {
            testsupport::CaptureStdout quiet;
            m_device = KelvoGFX::DXDevice::Create(m_window, fullscreen, width, height);
        }
        m_fake.ClearCalls();
        return m_device;
    }

    // The shaders of the 2D pass, compiled once, quietly: the stand-in
    // compiles none, so each would print its log's path at the first frame.
    void CacheDefaultShaders() {
        testsupport::CaptureStdout quiet;
        m_device->GetResourceManager()->GetPixelShader("Shaders\\Default.psh");
        m_device->GetResourceManager()->GetVertexShader("Shaders\\Default.vsh");
    }

    FakeDirect3DState m_fake;
    testsupport::TempDir m_temp;
    std::unique_ptr<testsupport::ScopedWorkingDir> m_workingDir;
    HWND m_window = nullptr;
    KelvoGFX::DXDevice* m_device = nullptr;
};
