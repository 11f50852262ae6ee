/*
 * Has the picture writers fill a temporary folder, then reads the files back. The first test draws
 * each picture again into a canvas and holds the file's pixels against it, through lodepng for PNG
 * files and byte by byte through Le for icon files. The others cover a folder that cannot be made
 * and the place and size of the previews.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <lodepng.h>

#include "editorpictures/editorpictures.h"
#include "testsupport/tempdir.h"

namespace {

// Reads width bytes, at most 4, lowest first: 00 01 gives 256. The cast to uint8_t keeps a byte
// above 0x7F from being sign-extended over the higher bits, and at() throws when the file is too
// short.
uint32_t Le(const std::string& bytes, size_t at, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at + i))) << (8 * i);
    return v;
}

TEST(EditorPictures, EveryPictureIsWrittenAndReadsBackAsDrawn) {
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(editorpictures::WritePictures(dir.Str(), &error)) << error;

    // Decoded pixels of the PNGs under Editor/Icons/; a failed insert means that two of them look
    // the same.
    std::set<std::vector<unsigned char>> icons;
    for (const editorpictures::Picture& picture : editorpictures::Pictures()) {
        SCOPED_TRACE(picture.path);
        texturegen::Canvas canvas(picture.width, picture.height);
        picture.draw(canvas);
        const std::string path = (dir / picture.path).string();
        if (picture.path.ends_with(".png")) {
            std::vector<unsigned char> rgba;
            unsigned w = 0;
            unsigned h = 0;
            ASSERT_EQ(lodepng::decode(rgba, w, h, path), 0u);
            EXPECT_EQ(w, static_cast<unsigned>(picture.width));
            EXPECT_EQ(h, static_cast<unsigned>(picture.height));
            const modelgen::Rgba centre = canvas.At(picture.width / 2, picture.height / 2);
            const size_t at = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
            EXPECT_EQ(rgba[at], centre.r);
            EXPECT_EQ(rgba[at + 3], centre.a);
            if (picture.path.starts_with("Editor/Icons/")) {
                EXPECT_TRUE(icons.insert(rgba).second) << "same as another";
            }
            continue;
        }
        // An icon file: one 32-bit image of the canvas's size, rows bottom-up,
        // the mask set where the canvas is transparent.
        const std::string ico = testsupport::TempDir::Read(path);
        // 62 is 6 + 16 + 40, the bytes of the headers in front of the pixels.
        ASSERT_GT(ico.size(), 62u);
        EXPECT_EQ(Le(ico, 0, 2), 0u);
        EXPECT_EQ(Le(ico, 2, 2), 1u);
        EXPECT_EQ(Le(ico, 4, 2), 1u);
        EXPECT_EQ(Le(ico, 6, 1), static_cast<uint32_t>(picture.width));
        EXPECT_EQ(Le(ico, 12, 2), 32u);
        const uint32_t size = Le(ico, 14, 4);
        const uint32_t offset = Le(ico, 18, 4);
        ASSERT_EQ(offset + size, ico.size());
        EXPECT_EQ(Le(ico, offset + 8, 4), static_cast<uint32_t>(picture.height * 2));
        const size_t pixels = offset + 40;
        const int w = picture.width;
        const int h = picture.height;
        // The stored rows run upwards, so y is flipped: in a 32 x 32 icon the top row starts 31 *
        // 32 * 4 = 3968 bytes after the first pixel.
        auto pixel = [&](int x, int y) { return pixels + (static_cast<size_t>(h - 1 - y) * w + x) * 4; };
        const modelgen::Rgba centre = canvas.At(w / 2, h / 2);
        EXPECT_EQ(Le(ico, pixel(w / 2, h / 2), 1), centre.b);
        EXPECT_EQ(Le(ico, pixel(w / 2, h / 2) + 2, 1), centre.r);
        ASSERT_EQ(canvas.At(0, 0).a, 0) << "the corner is expected transparent";
        const size_t rowBytes = static_cast<size_t>((w + 31) / 32 * 4);
        // The mask follows the w * h * 4 colour bytes, leftmost pixel in the highest bit: x = 10
        // is bit 0x20 of its row's byte 1.
        auto masked = [&](int x, int y) {
            const size_t at = pixels + static_cast<size_t>(w * h * 4) + static_cast<size_t>(h - 1 - y) * rowBytes;
            return (Le(ico, at + static_cast<size_t>(x / 8), 1) & (0x80u >> (x % 8))) != 0;
        };
        EXPECT_TRUE(masked(0, 0));
        EXPECT_FALSE(masked(w / 2, h / 2));
    }
}

TEST(EditorPictures, AnUnwritableFolderIsReported) {
    testsupport::TempDir dir;
    // A plain file takes the name Editor, so no folder of that name can be made for the pictures,
    // and the error has to name it.
    dir.Write("Editor", "a file where a folder belongs");
    std::string error;
    EXPECT_FALSE(editorpictures::WritePictures(dir.Str(), &error));
    EXPECT_NE(error.find("Editor"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST(EditorPictures, ThePreviewsAre96By96UnderTheWorkingFoldersArtPreviews) {
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(editorpictures::WritePreviews(dir.Str(), &error)) << error;
    // Without this an empty list would pass, as the loop would check nothing.
    ASSERT_FALSE(editorpictures::PreviewPictures().empty());
    for (const editorpictures::Picture& picture : editorpictures::PreviewPictures()) {
        SCOPED_TRACE(picture.path);
        EXPECT_TRUE(picture.path.starts_with("Art/Previews/"));
        std::vector<unsigned char> rgba;
        unsigned w = 0, h = 0;
        ASSERT_EQ(lodepng::decode(rgba, w, h, (dir / picture.path).string()), 0u);
        EXPECT_EQ(w, 96u);
        EXPECT_EQ(h, 96u);
    }
}

}  // namespace
