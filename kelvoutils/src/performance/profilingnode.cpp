/*
 * Builds a tree of named timing nodes, where a parent owns its children and each child points back
 * to it, and prints the tree depth first. Name lookup covers direct children only, so a name may
 * recur under other parents.
 */
#include "profilingnode.h"

#include <cinttypes>
#include <utility>

namespace KUTL::Performance {

ProfilingNode::ProfilingNode(std::string name, ProfilingNode* parent) : m_parent(parent), m_name(std::move(name)) {}

ProfilingNode* ProfilingNode::FindChild(std::string_view name) const {
    for (const auto& child : m_children)
        if (child->m_name == name) return child.get();
    return nullptr;
}

ProfilingNode* ProfilingNode::AddChild(std::string_view name) {
    m_children.push_back(std::make_unique<ProfilingNode>(std::string(name), this));
    return m_children.back().get();
}

bool ProfilingNode::LeaveReentry() {
    if (m_reEntryCount <= 0) return false;
    --m_reEntryCount;
    return true;
}

void ProfilingNode::Write(std::FILE* file, int depth) const {
    for (int i = 0; i < depth; ++i) std::fputs("| ", file);
    float percentage = 100.0f;
    if (m_parent) {
        // A parent without ticks gives 0 rather than a division by zero; 50 ticks under 200 print
        // as 25.000%.
        percentage = m_parent->m_ticks == 0
                         ? 0.0f
                         : static_cast<float>(m_ticks) / static_cast<float>(m_parent->m_ticks) * 100.0f;
    }
    std::fprintf(file, "%s %" PRId64 " %.3f%%\n", m_name.c_str(), m_ticks, static_cast<double>(percentage));
    for (const auto& child : m_children) child->Write(file, depth + 1);
}

}  // namespace KUTL::Performance
