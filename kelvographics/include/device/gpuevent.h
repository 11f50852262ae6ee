#pragma once
// A named GPU section for the lifetime of the object: the device's
// BeginGpuEvent on construction, EndGpuEvent on destruction.

#include <string>

#include "device/dxdevice.h"

namespace KelvoGFX {

class GpuEvent {
public:
    GpuEvent(DXDevice* device, const std::string& name) : m_device(device) { m_device->BeginGpuEvent(name); }
    ~GpuEvent() { m_device->EndGpuEvent(); }
    GpuEvent(const GpuEvent&) = delete;
    GpuEvent& operator=(const GpuEvent&) = delete;

private:
    DXDevice* m_device;
};

}  // namespace KelvoGFX
