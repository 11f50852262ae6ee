/*
 * Checks the steps that fill the creator list: model files become spawner names unless an ignore
 * word matches, names become items with a picture and a position, and the search filters those
 * items.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creatorlist.h"

namespace {

using Strings = std::vector<std::string>;

TEST(CreatorList, AnIgnoredWordLeavesOutExactlyThatModel) {
    const Strings files = {"m_rock.kmb", "m_rock2.kmb", "M_ROCK.kmb", "m_tree.KMB", "m_rock.kmb.bak", "notes.txt", "m_ship.kmb"};
    // Whole names are compared with their case, so m_rock2 and M_ROCK stay. The extension is
    // case-sensitive too: m_tree.KMB is missing even when nothing is ignored.
    EXPECT_EQ(KEDT::ModelSpawnerNames(files, KEDT::ReadIgnoreWords("  m_rock\n\tm_ship  ")), (Strings{"m_rock2", "M_ROCK"}));
    // An empty ignore file ignores nothing.
    EXPECT_EQ(KEDT::ModelSpawnerNames(files, KEDT::ReadIgnoreWords("")),
              (Strings{"m_rock", "m_rock2", "M_ROCK", "m_ship"}));
}

TEST(CreatorList, IgnoreWordsAreReadInPiecesOfAtMost255Characters) {
    const std::string longWord(300, 'a');
    // The rest of a long word is not lost but becomes a word of its own: 300 = 255 + 45.
    EXPECT_EQ(KEDT::ReadIgnoreWords("x " + longWord + " y"),
              (Strings{"x", std::string(255, 'a'), std::string(45, 'a'), "y"}));
}

TEST(CreatorList, ItemsTakeTheirPreviewsIndexOrPictureZeroAndOnePosition) {
    const std::vector<KEDT::SpawnerName> spawners = {
        {"PointLight", "b_light"}, {"m_rock", "m_rock"}, {"KillBox", "missing"}, {"m_crate", "m_crate"}};
    const Strings previews = {"no_preview", "m_crate", "b_light", "m_rock", "m_rock"};
    const std::vector<KEDT::CreatorItem> items = KEDT::BuildCreatorItems(spawners, previews, 7);
    ASSERT_EQ(items.size(), 4u);
    // b_light is at index 2, m_rock is first found at 3 although 4 holds it again, "missing" falls
    // back to 0, and m_crate is at 1.
    const int images[] = {2, 3, 0, 1};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].m_text, spawners[i].m_name);
        EXPECT_EQ(items[i].m_image, images[i]);
        EXPECT_EQ(items[i].m_position, 7);
    }
}

TEST(CreatorList, TheSearchMatchesInsideNamesWithTheirCase) {
    const std::vector<KEDT::CreatorItem> items = {{"m_rock", 1, 0}, {"m_Rock_big", 2, 0}, {"bedrock", 3, 0}};
    auto texts = [](const std::vector<KEDT::CreatorItem>& list) {
        Strings out;
        for (const auto& item : list) out.push_back(item.m_text);
        return out;
    };
    // The capital R keeps m_Rock_big out, while a match at the end of bedrock counts.
    EXPECT_EQ(texts(KEDT::FilterCreatorItems(items, "rock")), (Strings{"m_rock", "bedrock"}));
    EXPECT_EQ(texts(KEDT::FilterCreatorItems(items, "")), (Strings{"m_rock", "m_Rock_big", "bedrock"}));
    EXPECT_TRUE(KEDT::FilterCreatorItems(items, "ROCK").empty());
}

}  // namespace
