#pragma once
// The version text file on the version server, fetched over plain HTTP.

#include <cstdint>

namespace KUTL {

// The largest version file accepted: a longer announced length is refused
// before anything is allocated.
inline constexpr uint32_t kMaxVersionFileSize = 64 * 1024;

// GET "/files/games/Vey/Vey_Version.txt" from the version server: the value
// VersionServer ("host" or "host:port") of HKEY_CURRENT_USER\Software\Kelvo\Editor,
// overridden by the environment variable KELVO_VERSION_SERVER. On success
// *buffer holds a malloc'ed block of content length + 1 bytes ending in 0
// (the caller frees it) and *length that size. False, with the out values
// untouched, when no valid server is set (no request is made), the response
// is not 200, has no content length or one above kMaxVersionFileSize, or its
// body ends short of it. A longer body is cut to the length. Blocks, at most
// about 10 s.
bool DownloadVersionFile(char** buffer, uint32_t* length);

}  // namespace KUTL
