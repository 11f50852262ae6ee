/*
 * Turns a configuration text of lines such as "Working Directory" : C:\Work into the two folders
 * and a list of warnings. ReadBrimConfig loads the file and normalises its line breaks,
 * ParseBrimConfig cuts the text into pieces, and ParsePiece reads one piece into the shared
 * BrimConfig. A bad piece adds a warning and is skipped, so parsing always reaches the end of the
 * text.
 */
#include "brimconfig.h"

#include <cstring>

namespace {

constexpr size_t kPieceLength = 255;

bool IsParameterCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return true;
    // strchr also finds the terminating zero of its string, so '\0' has to be ruled out first.
    return c != '\0' && std::strchr("!#%()-./:\\^_~@", c) != nullptr;
}

std::string LineWarning(const char* text, int line) {
    return std::string("  Warning: ") + text + " on line " + std::to_string(line) + "!\n";
}

// One piece of the file: ends with its line break, or without one at the end
// of the file or after 255 characters.
void ParsePiece(const std::string& piece, int line, BrimConfig& config) {
    const size_t n = piece.size();
    size_t i = piece.find_first_not_of(' ');
    if (i == std::string::npos || piece[i] == '\n') return;
    if (piece[i] != '"') {
        config.m_warnings.push_back(LineWarning("Invalid characters before property", line));
        return;
    }
    const size_t close = piece.find('"', i + 1);
    if (close == std::string::npos) {
        config.m_warnings.push_back(LineWarning("Invalid property specified", line));
        return;
    }
    const std::string name = piece.substr(i + 1, close - i - 1);
    i = close + 1;
    while (i < n && piece[i] == ' ') ++i;
    if (i == n) return;  // the last line, ending after the property
    if (piece[i] != ':') {
        config.m_warnings.push_back(LineWarning("Expected ':'", line));
        return;
    }
    ++i;
    while (i < n && piece[i] == ' ') ++i;
    if (i == n || piece[i] == '\n') {
        config.m_warnings.push_back(LineWarning("No parameter specified", line));
        return;
    }
    const size_t start = i;
    // end stays one past the last character that is not a blank, so inner blanks are kept and
    // trailing ones cut: "C:\My Art  " gives "C:\My Art".
    size_t end = ++i;
    for (; i < n && piece[i] != '\n'; ++i) {
        if (!IsParameterCharacter(piece[i])) {
            config.m_warnings.push_back(LineWarning("Invalid character detected in parameter", line));
            return;
        }
        if (piece[i] != ' ') end = i + 1;
    }
    const std::string parameter = piece.substr(start, end - start);
    if (name == "Working Directory") {
        // A repeated property overwrites the earlier value; the count only serves the warning in
        // ParseBrimConfig.
        config.m_workingFolder = parameter;
        ++config.m_workingCount;
    } else if (name == "Resources Directory") {
        config.m_resourcesFolder = parameter;
        ++config.m_resourcesCount;
    } else {
        config.m_warnings.push_back(LineWarning("Invalid property", line));
    }
}

}  // namespace

BrimConfig ParseBrimConfig(const std::string& text) {
    BrimConfig config;
    int line = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t length = 0;
        while (pos + length < text.size() && length < kPieceLength) {
            // The increment comes before the test takes effect, so the line break belongs to the
            // piece it ends.
            if (text[pos + length++] == '\n') break;
        }
        // The number counts pieces: a line of 300 characters takes two numbers.
        ParsePiece(text.substr(pos, length), ++line, config);
        pos += length;
    }
    if (config.m_workingCount > 0 && config.m_resourcesCount > 0) {
        if (config.m_workingCount > 1) config.m_warnings.push_back("  Warning: Multiple Working Directories Specified!\n");
        if (config.m_resourcesCount > 1)
            config.m_warnings.push_back("  Warning: Multiple Resource Directories Specified!\n");
    }
    return config;
}

BrimConfig ReadBrimConfig(std::FILE* file) {
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::string translated;
    translated.reserve(text.size());
    // Only a '\r' directly before '\n' is dropped. Left in, it would fail IsParameterCharacter and
    // cost every such line its parameter.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) translated += text[i];
    return ParseBrimConfig(translated);
}
