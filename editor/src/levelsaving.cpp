/*
 * Checks level names, builds the paths of saved levels and saves them, with a dated history copy
 * if wanted. SaveLevelWithHistory has the game write the level first, then copies that file and
 * reports through pop-ups. A failed history copy is a warning and does not make the save a
 * failure.
 */
#include "levelsaving.h"

#include <cctype>
#include <cstdio>

#include "popupstate.h"

#include "engine/game.h"

namespace KEDT {

namespace {

constexpr std::size_t kMaxFileName = 255;

bool SameIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both texts must end together, so "Empt" does not match "Empty".
    return i == a.size() && !b[i];
}

}  // namespace

bool IsAcceptableLevelName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || SameIgnoringCase(name, "Empty")) return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Separators and colons would let a name point outside its own folder, and control
        // characters have no place in a file name.
        if (c == '\\' || c == '/' || c == ':' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::optional<std::string> AskLevelName(const std::function<std::optional<std::string>()>& ask,
                                        const std::function<void()>& refused) {
    for (;;) {
        std::optional<std::string> name = ask();
        // The loop ends with an acceptable name or with an empty optional, which ask returns when
        // no name is given; refused runs before each new question.
        if (!name || IsAcceptableLevelName(*name)) return name;
        refused();
    }
}

std::optional<std::string> HistoryFileName(const std::string& level, const std::tm& when) {
    char buffer[260];
    // The tm fields count years from 1900 and months from 0, so tm_year 100 and tm_mon 0 print as
    // 2000-1. Numbers are not padded with zeros.
    const int length = std::snprintf(buffer, sizeof buffer, "%s--%d-%d-%d--%d-%d-%d.xml", level.c_str(),
                                     when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min,
                                     when.tm_sec);
    // snprintf returns the length the full text needs, even when it was cut, so this test also
    // catches a name that did not fit the buffer.
    if (length < 0 || static_cast<std::size_t>(length) > kMaxFileName) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

KUTL::Path HistoryDestination(const KUTL::Path& documents, const std::string& level, const std::string& fileName) {
    return documents + KUTL::Path("Norwick\\Vey\\Level_History\\") + KUTL::Path(level) + KUTL::Path(fileName);
}

KUTL::Path SavedLevelFile(const KENG::Game& game, const std::string& level) {
    // A level lives in a folder of its own name: "Dunes" is Dunes.xml inside the folder Dunes.
    return KUTL::Path(game.m_levelsFolder) + KUTL::Path(level) + KUTL::Path(level + ".xml");
}

bool SaveLevelCopy(KENG::Game& game, const std::string& name, PopUpState& popUp) {
    if (game.SaveLevel(name)) return true;
    popUp.PostError("Save Failed", "The level '%s' could not be saved!", name.c_str());
    return false;
}

bool SaveLevelWithHistory(KENG::Game& game, const std::string& level, const std::tm& when,
                          const KUTL::Path& documents, PopUpState& popUp) {
    if (!SaveLevelCopy(game, level, popUp)) return false;
    // The copy is taken from the file the game wrote.
    const std::optional<std::string> fileName = HistoryFileName(level, when);
    // Without a file name the copy is not attempted, and the first warning below applies; a copy
    // that was tried and failed gets the second.
    const bool copied = fileName && SavedLevelFile(game, level).Copy(HistoryDestination(documents, level, *fileName));
    popUp.PostSaved("Saved", "The current level '%s' saved successfully!", level.c_str());
    if (!fileName)
        popUp.PostWarning("History Copy Failed", "The level '%s' was saved, but its name is too long for a history copy.",
                          level.c_str());
    else if (!copied)
        popUp.PostWarning("History Copy Failed", "The level '%s' was saved, but its history copy could not be written.",
                          level.c_str());
    return true;
}

}  // namespace KEDT
