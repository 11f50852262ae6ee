#pragma once
// A device on the recording Direct3D stand-in over a headless window, run
// from the working folder "Game/Bin" below a fresh temp tree whose
// "Resources" folder is empty; the creation output is swallowed. Without
// GoogleTest, for benchmarks. Device() is null when the creation failed.

#include <filesystem>
#include <memory>

#include "device/dxdevice.h"
#include "graphicstest/fakedirect3d.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace graphicstest {

class StandInDevice {
public:
    StandInDevice(int width, int height) {
        std::filesystem::create_directories(m_temp / "Game" / "Bin");
        std::filesystem::create_directories(m_temp / "Resources");
        m_workingDir = std::make_unique<testsupport::ScopedWorkingDir>(m_temp / "Game" / "Bin");
        g_fake = &m_fake;
        KelvoGFX::DXDevice::SetDirect3DFactory(FakeDirect3D::Create);
        m_window = Platform::CreateHeadlessHandle(width, height);
        testsupport::CaptureStdout quiet;
        m_device = KelvoGFX::DXDevice::Create(m_window, false, width, height);
    }
    ~StandInDevice() {
        delete m_device;
        DestroyWindow(m_window);
        KelvoGFX::DXDevice::SetDirect3DFactory(nullptr);
        g_fake = nullptr;
    }
    StandInDevice(const StandInDevice&) = delete;
    StandInDevice& operator=(const StandInDevice&) = delete;

    KelvoGFX::DXDevice* Device() const { return m_device; }
    FakeDirect3DState& Fake() { return m_fake; }
    const testsupport::TempDir& Temp() const { return m_temp; }

private:
    testsupport::TempDir m_temp;
    std::unique_ptr<testsupport::ScopedWorkingDir> m_workingDir;
    FakeDirect3DState m_fake;
    HWND m_window = nullptr;
    KelvoGFX::DXDevice* m_device = nullptr;
};

}  // namespace graphicstest
