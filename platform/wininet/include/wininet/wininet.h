#pragma once
// Blocking HTTP requests read in pieces, over libcurl. Only plain HTTP URLs
// are opened; redirects are not followed; a request gives up when it cannot
// connect within 3 s or has not finished within 10 s. Safe to use from any one
// thread per handle.

#include "win32/types.h"

typedef void* HINTERNET;
typedef void* LPVOID;
typedef DWORD* LPDWORD;
typedef uintptr_t DWORD_PTR;

#define INTERNET_OPEN_TYPE_PRECONFIG 0u

// Ask the server (and any proxy) for a fresh copy: "Cache-Control: no-cache".
#define INTERNET_FLAG_RELOAD 0x80000000u
// Send "Pragma: no-cache".
#define INTERNET_FLAG_PRAGMA_NOCACHE 0x00000100u

#define HTTP_QUERY_CONTENT_LENGTH 5u
#define HTTP_QUERY_STATUS_CODE 19u
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u

// A session: the user agent its requests send. accessType
// INTERNET_OPEN_TYPE_PRECONFIG uses the proxy the environment configures.
HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);
// Sends a GET for the URL and returns once the response's headers have
// arrived; null when the URL is not plain HTTP or no response came. headers
// (lines ending in "\r\n"; length (DWORD)-1 for a C string) are sent as well.
HINTERNET InternetOpenUrlA(HINTERNET internet, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR context);
// Only numeric queries (HTTP_QUERY_FLAG_NUMBER with the content length or the
// status code) into a DWORD buffer; FALSE when the response has no such
// header or its value is not a 32-bit number.
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);
// Reads up to bytesToRead bytes of the body; *bytesRead 0 (and TRUE) once the
// body is complete. FALSE when the transfer failed (time-out, connection lost,
// fewer bytes than the content length announced).
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead);
BOOL InternetCloseHandle(HINTERNET handle);
