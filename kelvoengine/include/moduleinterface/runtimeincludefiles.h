#pragma once
// Per-unit list of the engine headers a source file includes, built at compile
// time. Every header that ends with KENG_RUNTIME_INCLUDE_FILE() adds one level
// to the unit's chain; level n answers index n with that header's path and
// hands lower indexes to the levels below. Counter values used by anything else
// pass straight through to the level below.

namespace KENG {

class IRuntimeIncludeFileList {
public:
    virtual ~IRuntimeIncludeFileList() = default;
    // The path of the n-th header, or null past the last.
    virtual const char* GetIncludeFile(unsigned index) const = 0;
};

namespace {

template <int N>
struct RuntimeIncludeFiles : RuntimeIncludeFiles<N - 1> {};

template <>
struct RuntimeIncludeFiles<-1> : IRuntimeIncludeFileList {
    static constexpr unsigned kCount = 0;
    const char* GetIncludeFile(unsigned) const override { return nullptr; }
};

}  // namespace

}  // namespace KENG

#define KENG_RUNTIME_INCLUDE_LEVEL(level, file)                                              \
    namespace KENG {                                                                         \
    namespace {                                                                              \
    template <>                                                                              \
    struct RuntimeIncludeFiles<level> : RuntimeIncludeFiles<level - 1> {                     \
        static constexpr unsigned kCount = RuntimeIncludeFiles<level - 1>::kCount + 1;       \
        const char* GetIncludeFile(unsigned index) const override {                          \
            if (index == kCount - 1) return file;                                            \
            if (index < kCount - 1) return RuntimeIncludeFiles<level - 1>::GetIncludeFile(index); \
            return nullptr;                                                                  \
        }                                                                                    \
    };                                                                                       \
    }                                                                                        \
    }

// A level that answers null for every index: a type registration closes the
// unit's list behind it, so only the first type registered in a unit reports
// the unit's headers.
#define KENG_RUNTIME_INCLUDE_CLOSE(level)                                        \
    namespace KENG {                                                             \
    namespace {                                                                  \
    template <>                                                                  \
    struct RuntimeIncludeFiles<level> : IRuntimeIncludeFileList {                \
        [[maybe_unused]] static constexpr unsigned kCount = 0;                   \
        const char* GetIncludeFile(unsigned) const override { return nullptr; }  \
    };                                                                           \
    }                                                                            \
    }

// Marks the header it stands in (place it after the header's own includes).
#define KENG_RUNTIME_INCLUDE_FILE() KENG_RUNTIME_INCLUDE_LEVEL(__COUNTER__, __FILE__)
