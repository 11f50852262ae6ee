#pragma once
// Base of every cached graphics resource: its name and how often it was
// hot-reloaded.

#include <cstdint>
#include <string>

namespace KelvoGFX {

class iResource {
public:
    explicit iResource(const std::string& name = std::string()) : m_name(name) {}
    virtual ~iResource() = default;
    // Re-reads the resource from its source; the base cannot.
    virtual bool Reload() { return false; }

    const std::string& GetName() const { return m_name; }
    int32_t GetReloadCount() const { return m_reloadCount; }
    void AddReload() { ++m_reloadCount; }

protected:
    std::string m_name;
    int32_t m_reloadCount = 0;
};

}  // namespace KelvoGFX
