#pragma once
// One section of the profile tree: the ticks spent on one call path.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KUTL::Performance {

class ProfilingNode {
public:
    ProfilingNode(std::string name, ProfilingNode* parent);
    ProfilingNode(const ProfilingNode&) = delete;
    ProfilingNode& operator=(const ProfilingNode&) = delete;

    // The first child of that name, or null.
    ProfilingNode* FindChild(std::string_view name) const;
    // Appends a new child section.
    ProfilingNode* AddChild(std::string_view name);

    // Writes this section and its sub-tree, one line each:
    // "| " per depth, name, ticks, share of the parent's ticks.
    void Write(std::FILE* file, int depth) const;

    ProfilingNode* GetParent() const { return m_parent; }
    const std::vector<std::unique_ptr<ProfilingNode>>& GetChildren() const { return m_children; }
    const std::string& GetName() const { return m_name; }
    int32_t GetReEntryCount() const { return m_reEntryCount; }
    int64_t GetTicks() const { return m_ticks; }

    void AddTicks(int64_t ticks) { m_ticks += ticks; }
    void Reenter() { ++m_reEntryCount; }
    // Leaves one re-entry; false when the section was not re-entered.
    bool LeaveReentry();

private:
    ProfilingNode* m_parent;
    std::vector<std::unique_ptr<ProfilingNode>> m_children;  // in order of first entry
    std::string m_name;
    int32_t m_reEntryCount = 0;
    int64_t m_ticks = 0;
};

}  // namespace KUTL::Performance
