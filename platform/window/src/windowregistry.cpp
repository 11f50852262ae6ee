/*
 * Keeps the process-wide list of window records and answers questions about handles from it. A
 * handle is the address of its record, so a lookup compares addresses against the list and reads a
 * record only once it is found there. The accessors further down go through that lookup, then
 * check the record's kind, because the kind decides which fields mean anything. The list and the
 * backend choice are plain shared state without a lock, so calls must not overlap between threads.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <SDL.h>

#include "windowrecord.h"

namespace Platform {

namespace {

// Built on first use, so it is ready even for a caller that runs during static initialisation.
// Holding the records by unique_ptr keeps each address fixed while the vector grows or shifts,
// which the handles depend on.
std::vector<std::unique_ptr<WindowRecord>>& Records() {
    static std::vector<std::unique_ptr<WindowRecord>> records;
    return records;
}

WindowBackend g_backend = WindowBackend::Sdl;

}  // namespace

// The handle is not dereferenced, so a pointer that is no longer in the list gives null instead of
// a read of freed memory.
WindowRecord* FindWindowRecord(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    for (const auto& record : Records()) {
        if (record.get() == window) {
            return record.get();
        }
    }
    return nullptr;
}

// The kind test matters because sdlId stays 0 in records of other kinds: without it, a search for
// id 0 would return a headless record.
WindowRecord* FindWindowRecordBySdlId(uint32_t id) {
    for (const auto& record : Records()) {
        if (record->kind == SurfaceKind::SdlWindow && record->sdlId == id) {
            return record.get();
        }
    }
    return nullptr;
}

HWND AddWindowRecord(std::unique_ptr<WindowRecord> record) {
    // Taken before the move, since the unique_ptr is empty afterwards.
    HWND handle = record.get();
    Records().push_back(std::move(record));
    return handle;
}

// Frees the record, so pointers obtained from the lookups or from GetExternalContext dangle
// afterwards. A null or unknown handle removes nothing. The SDL window is held as a raw pointer
// and is not destroyed here.
void RemoveWindowRecord(HWND window) {
    auto& records = Records();
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [window](const std::unique_ptr<WindowRecord>& r) { return r.get() == window; }),
                  records.end());
}

// Returns a copy of the handles, so a caller may add or remove windows while walking the result. A
// handle in it can go stale during such a walk.
std::vector<HWND> GetProcedureWindows() {
    std::vector<HWND> windows;
    for (const auto& record : Records()) {
        if (record->procedure != nullptr) {
            windows.push_back(record.get());
        }
    }
    return windows;
}


SurfaceKind GetSurfaceKind(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record != nullptr ? record->kind : SurfaceKind::Invalid;
}

SDL_Window* GetSdlWindow(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && record->kind == SurfaceKind::SdlWindow ? record->sdl : nullptr;
}

// The result points into the record and lasts only as long as the handle does.
const ExternalContext* GetExternalContext(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && record->kind == SurfaceKind::ExternalContext ? &record->external : nullptr;
}

HWND CreateExternalContextHandle(const ExternalContext& context) {
    // These three callbacks are mandatory; the user pointer may be null and is handed back to
    // getSize as it is.
    if (context.makeCurrent == nullptr || context.getSize == nullptr || context.getProcAddress == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto record = std::make_unique<WindowRecord>();
    record->kind = SurfaceKind::ExternalContext;
    record->external = context;
    record->visible = true;
    // The size is asked for once, at creation; the record's width and height do not follow later
    // changes by themselves.
    context.getSize(context.user, &record->width, &record->height);
    return AddWindowRecord(std::move(record));
}

HWND CreateHeadlessHandle(int width, int height) {
    auto record = std::make_unique<WindowRecord>();
    record->kind = SurfaceKind::Headless;
    record->width = width;
    record->height = height;
    return AddWindowRecord(std::move(record));
}

void SetWindowBackend(WindowBackend backend) { g_backend = backend; }
WindowBackend GetWindowBackend() { return g_backend; }

void SetHeadlessClientSize(HWND window, int width, int height) {
    WindowRecord* record = FindWindowRecord(window);
    if (record != nullptr && record->kind == SurfaceKind::Headless) {
        record->width = width;
        record->height = height;
    }
}

bool GetWindowPlacement(HWND window, WindowPlacement* placement) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || placement == nullptr) {
        return false;
    }
    placement->x = record->x;
    placement->y = record->y;
    placement->width = record->width;
    placement->height = record->height;
    placement->visible = record->visible;
    placement->maximized = record->maximized;
    placement->fullscreen = record->fullscreen;
    // For an SDL window the live values replace the stored ones copied above. The minimum size is
    // written only in this branch, so for other kinds those two fields keep what the caller put
    // there.
    if (record->kind == SurfaceKind::SdlWindow) {
        SDL_GetWindowPosition(record->sdl, &placement->x, &placement->y);
        SDL_GetWindowSize(record->sdl, &placement->width, &placement->height);
        Uint32 flags = SDL_GetWindowFlags(record->sdl);
        placement->visible = (flags & SDL_WINDOW_SHOWN) != 0;
        placement->maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
        // SDL's desktop fullscreen flag contains this bit too, so both fullscreen modes count.
        placement->fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_GetWindowMinimumSize(record->sdl, &placement->minWidth, &placement->minHeight);
    }
    return true;
}

bool EnsureVideo() {
    // SDL counts subsystem starts, so returning early keeps repeated calls from raising that
    // count.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "SDL video could not start: %s\n", SDL_GetError());
        return false;
    }
    // SDL stays up until the process ends, with its GL library loaded once
    // for all windows: unloading display or GL libraries while the process
    // runs would leave leak reports from them unattributable.
    SDL_GL_LoadLibrary(nullptr);
    // True means that video is running; the result of loading the GL library is not part of it.
    return true;
}

}  // namespace Platform
