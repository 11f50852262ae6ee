/*
 * Checks that a critical section counts entries by its owner and keeps other threads out until the
 * last one is left, and that the performance counter advances in nanoseconds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "win32/criticalsection.h"
#include "win32/timer.h"

TEST(CriticalSection, ReentrantForItsOwnerExclusiveForOthers) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);  // the owner enters again without blocking

    std::atomic<bool> entered{false};
    std::thread other([&] {
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    LeaveCriticalSection(&section);
    // Gives the other thread time to enter if it wrongly could; checked at once, the flag might be
    // false merely because the thread had not started.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered) << "still held once";
    LeaveCriticalSection(&section);
    other.join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&section);
    EXPECT_EQ(section.mutex, nullptr);
}

TEST(PerformanceCounter, MonotonicAtNanosecondFrequency) {
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000LL);

    LARGE_INTEGER first, second;
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    // At this frequency 2 ms are 2000000 ticks, and a sleep may last longer but not shorter.
    EXPECT_GE(second.QuadPart - first.QuadPart, 2000000LL);
    // LowPart and HighPart are the lower and upper 32 bits of QuadPart, so joining them must give
    // it back.
    EXPECT_EQ(static_cast<LONGLONG>(second.LowPart) | (static_cast<LONGLONG>(second.HighPart) << 32), second.QuadPart);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}
