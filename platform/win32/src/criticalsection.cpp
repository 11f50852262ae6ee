/*
 * Backs each critical section with a heap-allocated recursive mutex: the owning thread may enter
 * again, but must leave as often, and initialization has to come first.
 */
#include "win32/criticalsection.h"

void InitializeCriticalSection(CRITICAL_SECTION* section) {
    if (section) section->mutex = new std::recursive_mutex;
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    if (!section) return;
    delete section->mutex;
    // A repeated delete then finds null and frees nothing.
    section->mutex = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    section->mutex->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    section->mutex->unlock();
}
