#pragma once
// A point in time. The files we read hold no animation, so every time
// evaluates the same; infinite time is the SDK's "no particular time".

#include <cstdint>

class FbxTime {
public:
    constexpr FbxTime() = default;
    constexpr explicit FbxTime(int64_t time) : m_time(time) {}
    constexpr int64_t Get() const { return m_time; }

private:
    int64_t m_time = 0;
};

inline constexpr FbxTime FBXSDK_TIME_INFINITE{INT64_MAX};
