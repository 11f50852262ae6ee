/*
 * Tracks the live kernel objects by address and implements waiting on them by polling. The
 * constructor and destructor keep the registry in step with each object's lifetime, and FromHandle
 * turns a handle back into an object through it. Both wait functions share one loop, which looks
 * the handles up again on each pass.
 */
#include "win32/kernelobject.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace win32 {
namespace {

// Never destroyed, so objects that outlive static destruction still unregister.
std::mutex& RegistryLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::unordered_set<KernelObject*>& Registry() {
    static auto* live = new std::unordered_set<KernelObject*>;
    return *live;
}

}  // namespace

KernelObject::KernelObject() {
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry().insert(this);
}

KernelObject::~KernelObject() {
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry().erase(this);
}

KernelObject* KernelObject::FromHandle(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
    std::lock_guard<std::mutex> guard(RegistryLock());
    auto* object = static_cast<KernelObject*>(handle);
    // The pointer is only compared, not followed, so a handle that is not registered yields null
    // without touching its memory.
    return Registry().count(object) ? object : nullptr;
}

}  // namespace win32

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || !handles) return WAIT_FAILED;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        DWORD signalled = 0;
        DWORD first = count;
        for (DWORD i = 0; i < count; ++i) {
            win32::KernelObject* object = win32::KernelObject::FromHandle(handles[i]);
            if (!object) return WAIT_FAILED;
            if (object->IsSignalled()) {
                ++signalled;
                if (first == count) first = i;
            }
        }
        // Waiting for any one reports the lowest signalled index: if handles 1 and 2 of three are
        // signalled, the result is WAIT_OBJECT_0 + 1.
        if (waitAll ? signalled == count : signalled > 0) return WAIT_OBJECT_0 + (waitAll ? 0 : first);
        // Tested after the scan, so a timeout of 0 still makes one full pass.
        if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}
