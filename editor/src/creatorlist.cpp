/*
 * Prepares the editor's list of creatable things. Ignore words are split from a text and remove
 * model names taken from file names; spawner names are paired with preview images, and a search
 * text narrows the resulting items.
 */
#include "creatorlist.h"

#include <algorithm>
#include <cctype>

namespace KEDT {

std::vector<std::string> ReadIgnoreWords(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        // A longer run is cut at kMaxIgnoreWord and its rest becomes the next word: with a limit
        // of 4, "abcdef" would give "abcd" and "ef".
        size_t end = at;
        while (end < text.size() && end - at < kMaxIgnoreWord && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

std::vector<std::string> ModelSpawnerNames(const std::vector<std::string>& fileNames,
                                           const std::vector<std::string>& ignoreWords) {
    std::vector<std::string> names;
    const std::string extension = ".kmb";
    for (const std::string& file : fileNames) {
        // The size test comes first because the unsigned subtraction would wrap for short names.
        // The match is case-sensitive, so "a.KMB" is skipped.
        if (file.size() < extension.size() || file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        std::string name = file.substr(0, file.size() - extension.size());
        // Ignore words must equal the whole name, not a part of it.
        if (std::find(ignoreWords.begin(), ignoreWords.end(), name) == ignoreWords.end()) names.push_back(name);
    }
    return names;
}

std::vector<CreatorItem> BuildCreatorItems(const std::vector<SpawnerName>& spawners,
                                           const std::vector<std::string>& previewNames, long listCount) {
    std::vector<CreatorItem> items;
    items.reserve(spawners.size());
    for (const SpawnerName& spawner : spawners) {
        const auto found = std::find(previewNames.begin(), previewNames.end(), spawner.m_previewName);
        // The image is the position in previewNames; an unlisted name falls back to 0, the same
        // image as the first preview.
        const int image = found == previewNames.end() ? 0 : static_cast<int>(found - previewNames.begin());
        items.push_back(CreatorItem{spawner.m_name, image, listCount});
    }
    return items;
}

std::vector<CreatorItem> FilterCreatorItems(const std::vector<CreatorItem>& items, const std::string& search) {
    if (search.empty()) return items;
    std::vector<CreatorItem> shown;
    // Case-sensitive substring match; the original order is kept.
    for (const CreatorItem& item : items)
        if (item.m_text.find(search) != std::string::npos) shown.push_back(item);
    return shown;
}

}  // namespace KEDT
