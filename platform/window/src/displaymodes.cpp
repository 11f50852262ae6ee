/*
 * Answers display mode queries from one of two sources: a list held in a function-local optional
 * once SetDisplayModes has filled it, otherwise the first display SDL knows. Both go through the
 * same record type and Fill, so a caller sees the same four fields whichever source answers.
 * UseSystemDisplayModes empties the optional and so hands the queries back to SDL.
 */
#include <optional>
#include <vector>

#include <SDL.h>

#include "windowrecord.h"

namespace {

struct InjectedModes {
    Platform::DisplayModeRecord desktop;
    std::vector<Platform::DisplayModeRecord> modes;
};

// An empty optional is not the same as an injected empty list: with the latter the current
// settings still succeed and every mode number fails, without SDL being asked.
std::optional<InjectedModes>& Injected() {
    static std::optional<InjectedModes> injected;
    return injected;
}

// Writes these four fields only; the rest of the caller's structure, dmSize and dmFields among
// them, keeps what it held.
void Fill(DEVMODEW* mode, const Platform::DisplayModeRecord& record) {
    mode->dmBitsPerPel = record.bitsPerPixel;
    mode->dmPelsWidth = record.width;
    mode->dmPelsHeight = record.height;
    mode->dmDisplayFrequency = record.frequency;
}

Platform::DisplayModeRecord FromSdl(const SDL_DisplayMode& mode) {
    Platform::DisplayModeRecord record;
    record.width = static_cast<DWORD>(mode.w);
    record.height = static_cast<DWORD>(mode.h);
    // Bytes per pixel: a 24-bit colour in 32-bit pixels is Windows' 32.
    record.bitsPerPixel = static_cast<DWORD>(SDL_BYTESPERPIXEL(mode.format) * 8);
    record.frequency = static_cast<DWORD>(mode.refresh_rate);
    return record;
}

}  // namespace

namespace Platform {

void SetDisplayModes(const DisplayModeRecord& desktop, const std::vector<DisplayModeRecord>& modes) {
    Injected() = InjectedModes{desktop, modes};
}

void UseSystemDisplayModes() { Injected().reset(); }

}  // namespace Platform

BOOL EnumDisplaySettingsW(LPCWSTR deviceName, DWORD modeNumber, DEVMODEW* mode) {
    if (mode == nullptr || deviceName != nullptr) {
        return FALSE;
    }
    // Tested before EnsureVideo, so injected modes work where no video system can start.
    if (const auto& injected = Injected()) {
        if (modeNumber == ENUM_CURRENT_SETTINGS) {
            Fill(mode, injected->desktop);
            return TRUE;
        }
        if (modeNumber >= injected->modes.size()) {
            return FALSE;
        }
        Fill(mode, injected->modes[modeNumber]);
        return TRUE;
    }
    if (!Platform::EnsureVideo()) {
        return FALSE;
    }
    SDL_DisplayMode sdlMode;
    if (modeNumber == ENUM_CURRENT_SETTINGS) {
        if (SDL_GetDesktopDisplayMode(0, &sdlMode) != 0) {
            return FALSE;
        }
        Fill(mode, FromSdl(sdlMode));
        return TRUE;
    }
    // With 5 modes, number 0 reads SDL index 4 and number 4 reads index 0; the range check keeps
    // the reversed index from going below zero.
    int count = SDL_GetNumDisplayModes(0);
    if (count <= 0 || modeNumber >= static_cast<DWORD>(count)) {
        return FALSE;
    }
    // SDL lists the largest first; Windows the smallest.
    if (SDL_GetDisplayMode(0, count - 1 - static_cast<int>(modeNumber), &sdlMode) != 0) {
        return FALSE;
    }
    Fill(mode, FromSdl(sdlMode));
    return TRUE;
}
