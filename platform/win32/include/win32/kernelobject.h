#pragma once
// Waitable objects behind HANDLE values. Every layer file that hands out a
// waitable handle derives its object from win32::KernelObject, so
// WaitForMultipleObjects works on all of them.

#include "win32/types.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

namespace win32 {

class KernelObject {
public:
    KernelObject();
    virtual ~KernelObject();
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    // Never blocks.
    virtual bool IsSignalled() = 0;

    HANDLE Handle() { return this; }
    // The live object behind a handle, or nullptr for a closed or bogus one.
    static KernelObject* FromHandle(HANDLE handle);
};

}  // namespace win32

// WAIT_OBJECT_0 + index of the first signalled object (all of them when
// waitAll), WAIT_TIMEOUT, or WAIT_FAILED for a bad handle or count.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
// WaitForMultipleObjects on one object.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
