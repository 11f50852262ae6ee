#pragma once
// The "Create" page's lists as data: the models left out by the ignore file,
// the model spawners' names, the creator items made from the spawner registry
// and the preview names, and the search filter.

#include <string>
#include <vector>

namespace KEDT {

// The longest word of the ignore file; a longer one is read as several.
inline constexpr size_t kMaxIgnoreWord = 255;

// The whitespace-separated words of the ignore file's text, in order.
std::vector<std::string> ReadIgnoreWords(const std::string& text);

// The model names that get a spawner: each file name whose extension is
// exactly "kmb", without it, unless the name is an ignored word (exact and
// case-sensitive, so "m_rock" leaves "m_rock2").
std::vector<std::string> ModelSpawnerNames(const std::vector<std::string>& fileNames,
                                           const std::vector<std::string>& ignoreWords);

// What a spawner entry of the Editor system gives the list.
struct SpawnerName {
    std::string m_name;
    std::string m_previewName;
};

struct CreatorItem {
    std::string m_text;
    int m_image = 0;
    long m_position = 0;
};

// One item per spawner, in registration order: its name, the index of the
// first preview name equal to its preview name (0 when none), and the list
// control's item count at the rebuild as every item's position.
std::vector<CreatorItem> BuildCreatorItems(const std::vector<SpawnerName>& spawners,
                                           const std::vector<std::string>& previewNames, long listCount);

// The items whose text holds the search text anywhere (case-sensitive), in
// order; all of them for an empty search.
std::vector<CreatorItem> FilterCreatorItems(const std::vector<CreatorItem>& items, const std::string& search);

}  // namespace KEDT
