/*
 * Runs plain functions under KENG::ProtectedCall and checks what the CallProtector holds
 * afterwards. Call wraps the function in a delegate and passes it 5; the functions either return,
 * touch address zero or execute a trap. A fault that is taken makes the call return true, and the
 * test goes on in the same process. A fault that is passed on reaches a handler installed
 * beforehand, which ends the process, so those cases are death tests and the exit code tells which
 * path was followed.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <unistd.h>

#include "delegate.h"

#include "engine/callprotector.h"

namespace {

// Volatile makes the compiler load the address at run time. With a constant null it could treat
// the access in WriteNull and ReadNull as undefined behaviour and drop it, and no signal would be
// raised.
volatile intptr_t g_null = 0;
volatile int g_sink = 0;

__attribute__((no_sanitize("undefined", "address"), noinline)) void WriteNull(int value) {
    *reinterpret_cast<volatile int*>(g_null) = value;
}

__attribute__((no_sanitize("undefined", "address"), noinline)) void ReadNull(int) {
    g_sink = *reinterpret_cast<volatile int*>(g_null);
}

__attribute__((noinline)) void Trap(int) { __builtin_trap(); }

int g_returned = 0;
void ReturnNormally(int value) { g_returned = value; }

bool g_fakeDebugger = false;
bool FakeDebugger() { return g_fakeDebugger; }

struct DebuggerQueryScope {
    explicit DebuggerQueryScope(bool attached) {
        g_fakeDebugger = attached;
        KENG::SetDebuggerQuery(&FakeDebugger);
    }
    ~DebuggerQueryScope() { KENG::SetDebuggerQuery(nullptr); }
};

bool Call(KENG::CallProtector& protector, void (*function)(int)) {
    auto callback = KUTL::MakeDelegate(function);
    return KENG::ProtectedCall<int>(protector, callback, 5);
}

TEST(ProtectedCall, NormalReturnIsFalse) {
    KENG::CallProtector protector;
    EXPECT_FALSE(Call(protector, &ReturnNormally));
    EXPECT_EQ(g_returned, 5);
    EXPECT_FALSE(protector.m_exceptionRaised);
}

TEST(ProtectedCall, TakenFaultsRecordKindAndAddress) {
    struct Case {
        const char* name;
        void (*function)(int);
        int kind;
        bool addressIsNull;
    };
    const Case cases[] = {
        {"null write", &WriteNull, KENG::CallProtector::kWriteViolation, true},
        {"null read", &ReadNull, KENG::CallProtector::kReadViolation, true},
        {"illegal instruction", &Trap, KENG::CallProtector::kIllegalInstruction, false},
    };
    for (const Case& c : cases) {
        KENG::CallProtector protector;  // debugger hint off: always taken
        EXPECT_TRUE(Call(protector, c.function)) << c.name;
        EXPECT_TRUE(protector.m_exceptionRaised) << c.name;
        EXPECT_EQ(protector.m_exceptionKind, c.kind) << c.name;
        // The null accesses fault at address 0, which is nullptr. For an illegal instruction the
        // signal reports where the instruction lies, so that address must not be null.
        if (c.addressIsNull)
            EXPECT_EQ(protector.m_exceptionAddress, nullptr) << c.name;
        else
            EXPECT_NE(protector.m_exceptionAddress, nullptr) << c.name;
    }
}

TEST(ProtectedCall, SignalDispositionsAreRestored) {
    struct sigaction before {};
    sigaction(SIGSEGV, nullptr, &before);
    KENG::CallProtector protector;
    EXPECT_TRUE(Call(protector, &WriteNull));
    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(reinterpret_cast<void*>(after.sa_sigaction), reinterpret_cast<void*>(before.sa_sigaction));
}

TEST(ProtectedCall, DebuggerAttachedTakesTheFault) {
    DebuggerQueryScope debugger(true);
    KENG::CallProtector protector;
    protector.m_debuggerHint = true;
    EXPECT_TRUE(Call(protector, &WriteNull));
    EXPECT_EQ(protector.m_exceptionKind, KENG::CallProtector::kWriteViolation);
    EXPECT_EQ(protector.m_retryState, 0);
}

TEST(ProtectedCall, SecondFaultWithoutDebuggerIsTaken) {
    DebuggerQueryScope debugger(false);
    KENG::CallProtector protector;
    protector.m_debuggerHint = true;
    // State 1 is what a first passed-on fault leaves behind, as
    // FirstFaultWithoutDebuggerIsPassedOn shows. Starting from it makes this fault the second one,
    // which is taken and sets the state back to 0.
    protector.m_retryState = 1;
    EXPECT_TRUE(Call(protector, &WriteNull));
    EXPECT_EQ(protector.m_retryState, 0);
}

KENG::CallProtector* g_passedOn = nullptr;
// Exit code 42 says that the protector had already stored state 1 when the fault arrived here, 1
// that it had not. _exit may be called from a signal handler, while exit may not.
void OuterHandler(int) { _exit(g_passedOn && g_passedOn->m_retryState == 1 ? 42 : 1); }

TEST(ProtectedCallDeathTest, FirstFaultWithoutDebuggerIsPassedOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DebuggerQueryScope debugger(false);
            KENG::CallProtector protector;
            protector.m_debuggerHint = true;
            g_passedOn = &protector;
            std::signal(SIGSEGV, &OuterHandler);
            Call(protector, &WriteNull);
            _exit(2);  // not reached: the outer handler ends the process
        },
        ::testing::ExitedWithCode(42), "");
}

TEST(ProtectedCallDeathTest, OtherRetryStatesPassOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DebuggerQueryScope debugger(false);
            KENG::CallProtector protector;
            protector.m_debuggerHint = true;
            protector.m_retryState = 7;
            std::signal(SIGILL, [](int) { _exit(43); });
            Call(protector, &Trap);
            _exit(2);
        },
        ::testing::ExitedWithCode(43), "");
}

}  // namespace
