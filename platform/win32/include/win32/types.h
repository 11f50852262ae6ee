/*
 * Gives the Win32 calls their scalar and handle types on Linux, where a plain long would be 64
 * bits wide, along with the result codes and the tests for them.
 */
#pragma once
// Basic Win32 scalar and handle types, with Windows widths ("long" is 32-bit).

#include <cstdint>

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef void* HANDLE;
typedef char CHAR;
typedef wchar_t WCHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const wchar_t* LPCWSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260
// All bits set, so distinct from null: a call that fails with this value must be checked against
// it, not against null.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

typedef LONG HRESULT;
#ifndef S_OK
#define S_OK (static_cast<HRESULT>(0))
#endif
#ifndef E_FAIL
// The cast turns the set top bit into a negative LONG, which is what FAILED tests for.
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#endif
#ifndef SUCCEEDED
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#endif
#ifndef FAILED
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#endif
