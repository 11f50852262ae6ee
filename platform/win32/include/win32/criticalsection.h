#pragma once
// Re-entrant lock in the CRITICAL_SECTION shape: the owning thread may enter
// again and must leave as often as it entered.

#include <mutex>

typedef struct _CRITICAL_SECTION {
    std::recursive_mutex* mutex = nullptr;
} CRITICAL_SECTION;

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
