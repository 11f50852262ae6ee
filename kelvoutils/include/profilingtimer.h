#pragma once
// A scope timer: enters a profiling section when made and leaves it, adding
// the counter ticks spent, when destroyed. Without a process-wide manager it
// does nothing.

#include <cstdint>
#include <string_view>

#include "profilingnode.h"

namespace KUTL::Performance {

class ProfilingTimer {
public:
    explicit ProfilingTimer(std::string_view name);
    virtual ~ProfilingTimer();
    ProfilingTimer(const ProfilingTimer&) = delete;
    ProfilingTimer& operator=(const ProfilingTimer&) = delete;

private:
    ProfilingNode* m_section = nullptr;
    uint64_t m_generation = 0;
    int64_t m_startCounter = 0;
};

}  // namespace KUTL::Performance

#define KELVO_PROFILE_CONCAT_INNER(a, b) a##b
#define KELVO_PROFILE_CONCAT(a, b) KELVO_PROFILE_CONCAT_INNER(a, b)
// Times the rest of the enclosing scope under the function's full signature.
#define KELVO_PROFILE_FUNCTION() \
    ::KUTL::Performance::ProfilingTimer KELVO_PROFILE_CONCAT(kelvoProfilingTimer_, __LINE__)(__PRETTY_FUNCTION__)
