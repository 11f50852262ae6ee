/*
 * Checks how the pictures for previews are chosen in two steps: PreviewCandidates turns a default
 * picture and a file listing into named entries, and KeepValidPreviews then filters such entries
 * by size. The second step gets sizes and reports rejects through callbacks, so these tests use a
 * table of sizes and open no picture.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "previewpictures.h"

namespace {

TEST(PreviewPictures, TheDefaultPictureThenEveryPngOfTheListingLoadedWhereListed) {
    const auto files = KEDT::PreviewCandidates(
        "..\\..\\Resources\\no_preview.png",
        {"P\\m_rock.png", "P\\notes.txt", "P\\rocks\\m_rock2.png", "P\\m_photo.PNG", "P\\m_crate.png.bak"});
    // The default takes slot 0 and two of the five listed files follow: the ending is
    // case-sensitive, so .PNG fails, and .png must come last, so .png.bak fails.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].m_name, "no_preview");
    EXPECT_EQ(files[0].m_path, "..\\..\\Resources\\no_preview.png");
    EXPECT_EQ(files[1].m_name, "m_rock");
    EXPECT_EQ(files[2].m_name, "m_rock2");
    EXPECT_EQ(files[2].m_path, "P\\rocks\\m_rock2.png");
}

TEST(PreviewPictures, OnlyPicturesOfExactly96By96AreKeptEachOtherReportedOnce) {
    // 97 is one too wide and 95 one too low, so neither a minimum nor a maximum alone would reject
    // both.
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"a.png", {96, 96}}, {"wide.png", {97, 96}}, {"tall.png", {96, 95}}, {"b.png", {96, 96}}};
    const auto sizeOf = [&](const std::string& path, int* w, int* h) {
        auto found = sizes.find(path);
        if (found == sizes.end()) return false;  // unreadable
        *w = found->second.first;
        *h = found->second.second;
        return true;
    };
    std::vector<std::string> reported;
    const auto kept = KEDT::KeepValidPreviews(
        {{"a.png", "a"}, {"wide.png", "wide"}, {"broken.png", "broken"}, {"tall.png", "tall"}, {"b.png", "b"}}, sizeOf,
        [&](const std::string& path) { reported.push_back(path); });
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].m_name, "a");
    EXPECT_EQ(kept[1].m_name, "b");
    // A picture whose size can't be read is reported just like one of the wrong size, in input
    // order.
    EXPECT_EQ(reported, (std::vector<std::string>{"wide.png", "broken.png", "tall.png"}));
}

}  // namespace
