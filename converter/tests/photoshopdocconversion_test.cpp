/*
 * Converts Photoshop documents to textures, first through PhotoshopDocConversion directly and then
 * through the whole program in a child process, where the exact printed text and the exit status
 * are checked as well. The global new and delete operators are replaced by versions on top of
 * malloc and free that can be told to refuse large requests, which lets a test act out a lack of
 * memory. The refusal is switched on inside a child only, so the other tests allocate normally.
 */
#include "photoshopdocconversion.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "convertermain.h"
#include "converterfolders.h"
#include "converterrun.h"
#include "photoshopfile.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

// Allocations of at least this many bytes fail (0: none does), as they
// would on a machine short of memory; the sanitizer's own allocator ends the
// program instead of throwing, so this test program brings its own.
size_t g_failAllocationsFrom = 0;

namespace {

// An alignment of 0 stands for the default one that malloc gives. Requests below the threshold go
// through even while large ones are refused, so the program can still report the failure.
void* Allocate(size_t size, size_t alignment = 0) {
    if (g_failAllocationsFrom != 0 && size >= g_failAllocationsFrom) throw std::bad_alloc();
    // malloc may return null for 0 bytes, which would look like a failure here, while operator new
    // has to return a valid pointer.
    if (size == 0) size = 1;
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes at alignment 64 become 163 / 64 * 64 = 128.
    void* memory = alignment ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                             : std::malloc(size);
    if (!memory) throw std::bad_alloc();
    return memory;
}

// The nothrow forms report failure as null. The exception must be caught here, since leaving a
// noexcept function with it would end the program.
void* AllocateOrNull(size_t size, size_t alignment = 0) noexcept {
    try {
        return Allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

// Single, array, nothrow and aligned forms are replaced together. If one were left out, its memory
// could come from another allocator than the one the matching delete gives it back to.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new(size_t size, std::align_val_t a) { return Allocate(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return Allocate(size, static_cast<size_t>(a)); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<size_t>(a));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<size_t>(a));
}
// free takes back memory from malloc and aligned_alloc alike, so the size and alignment arguments
// of the other forms are ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using testsupport::PhotoshopFile;

// A 2 x 1 document, raw, with alpha: a red and a half-transparent blue pixel.
std::string TwoPixels() {
    // The data is stored plane by plane: red FF 00, green 00 00, blue 00 FF, alpha FF 80. The
    // length is given because the zero bytes would end a plain literal.
    return PhotoshopFile{.channels = 4, .height = 1, .width = 2, .data = std::string("\xFF\x00\x00\x00\x00\xFF\xFF\x80", 8)}
        .Bytes();
}

std::vector<unsigned char> DecodePng(const std::filesystem::path& file) {
    const std::string png = testsupport::TempDir::Read(file);
    std::vector<unsigned char> pixels;
    unsigned width = 0, height = 0;
    const unsigned error =
        lodepng::decode(pixels, width, height, reinterpret_cast<const unsigned char*>(png.data()), png.size());
    EXPECT_EQ(error, 0u) << file << ": " << lodepng_error_text(error);
    EXPECT_EQ(width * height, 2u);
    return pixels;
}

// The planes of TwoPixels interleaved: opaque red, then blue with alpha 128.
const std::vector<unsigned char> kTwoPixels = {255, 0, 0, 255, 0, 0, 255, 128};

// Points the global folders at a temp tree for the length of one test and puts the saved copies
// back afterwards. The work folder is not created here; it comes into being with the first
// document written below it.
class PhotoshopConversion : public testing::Test {
protected:
    PhotoshopConversion() : m_working(g_workingFolder), m_resources(g_resourcesFolder) {
        g_workingFolder.m_path = m_dir.Str() + "/work";
        g_resourcesFolder.m_path = m_dir.Str() + "/res";
        std::filesystem::create_directories(m_dir / "res");
    }
    ~PhotoshopConversion() override {
        g_workingFolder = m_working;
        g_resourcesFolder = m_resources;
    }

    testsupport::TempDir m_dir;
    KUTL::Path m_working;
    KUTL::Path m_resources;
};

TEST_F(PhotoshopConversion, WritesTheTextureBelowTexturesInTheSameFolders) {
    m_dir.Write("work/Art/Assets/Ships/t_hull.psd", TwoPixels());
    m_dir.Write("work/Art/Assets/t_top.psd", TwoPixels());
    PhotoshopDocConversion conversion;
    // One document in a subfolder and one directly in Art\Assets, to cover a relative folder that
    // is there and one that is empty.
    for (const char* name : {"Ships\\t_hull", "t_top"}) {
        SCOPED_TRACE(name);
        const KUTL::Path file(g_workingFolder.m_path + "\\Art\\Assets\\" + name + ".psd");
        ASSERT_TRUE(conversion.NeedsConversion(file));
        EXPECT_TRUE(conversion.Convert(file));
        std::string png = std::string("res/Textures/") + name + ".png";
        // The names are kept with backslashes for the conversion and turned into forward slashes
        // for the look on disk.
        std::replace(png.begin(), png.end(), '\\', '/');
        EXPECT_EQ(DecodePng(m_dir / png), kTwoPixels);
        // The texture just written makes the document up to date, so a second refresh would pass
        // it over.
        EXPECT_FALSE(conversion.NeedsConversion(file));
    }
}

TEST_F(PhotoshopConversion, FailsOutsideArtAssetsAndForRefusedDocuments) {
    m_dir.Write("work/Art/Previews/t.psd", TwoPixels());
    m_dir.Write("work/Art/Assets/gray.psd", PhotoshopFile{.channels = 1, .mode = 1, .data = "ab"}.Bytes());
    PhotoshopDocConversion conversion;
    testsupport::CaptureStdout capture;
    // The document itself is valid, so only its place outside Art\Assets can be the cause. The
    // result is false and not an exception.
    EXPECT_FALSE(conversion.Convert(KUTL::Path(g_workingFolder.m_path + "\\Art\\Previews\\t.psd")));
    EXPECT_FALSE(conversion.Convert(KUTL::Path(g_workingFolder.m_path + "\\Art\\Assets\\gray.psd")));
    // Convert prints nothing about a refusal; in the program run below the message comes from its
    // caller.
    EXPECT_EQ(capture.Text(), "");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "res/Textures/gray.png"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "res/Textures/t.png"));
}

int Main(std::vector<std::string> args) {
    // Inserted before the pointers are collected, because growing the vector may move the strings.
    args.insert(args.begin(), "Brimhold");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return ConverterMain(static_cast<int>(args.size()), argv.data());
}

TEST(PhotoshopConverterRun, ExitOnFinishWritesTheTextureOrReportsTheRefusedDocument) {
    testsupport::TempDir dir;
    const std::string work = dir.Str() + "/work";
    const std::string res = dir.Str() + "/res";
    std::filesystem::create_directories(dir / "res");
    // The start of the output is the same in both runs, so it is built once and the whole text can
    // be compared exactly.
    const std::string head = "Loading Command-line Config...... SUCCESS!\n  Working Directory:   " + work +
                             "\n  Resources Directory: " + res +
                             "\nLoading Maya............. SUCCESS!\nLoading FBX.............. SUCCESS!\n";
    // Each call starts a new child on the same folders. What one run knows of an earlier one can
    // come only from the disk.
    auto run = [&] {
        return RunInChild([&] {
            testsupport::ScopedWorkingDir here(dir.Root());
            return Main({"-x", "-i", work, "-o", res});
        });
    };

    dir.Write("work/Art/Assets/Ships/t_hull.psd", TwoPixels());
    const ChildResult good = run();
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.out, head + "Refreshing Directories... Converting... Art\\Assets\\Ships\\t_hull.psd\n"
                               "SUCCESS!\n  File Changes Detected:\n  t_hull.psd\n\n\nExiting!\n");
    EXPECT_EQ(DecodePng(dir / "res/Textures/Ships/t_hull.png"), kTwoPixels);

    dir.Write("work/Art/Assets/t_cmyk.psd", PhotoshopFile{.channels = 4, .mode = 4}.Bytes());
    const ChildResult cmyk = run();
    EXPECT_EQ(cmyk.status, 1) << cmyk.err;
    // t_hull.psd is not listed again because its texture from the first run is up to date. The
    // refused file prints FAILED! and its reason, the refresh as a whole still ends with SUCCESS!,
    // and the failure shows in exit status 1.
    EXPECT_EQ(cmyk.out, head + "Refreshing Directories... Converting... Art\\Assets\\t_cmyk.psd\nFAILED!\n"
                               "  not a Photoshop RGB document\n"
                               "SUCCESS!\n  File Changes Detected:\n  t_cmyk.psd\n\n\nExiting!\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "res/Textures/t_cmyk.png"));
}

TEST(PhotoshopConverterRun, AnImageThatCannotBeAllocatedFailsOnlyItsFile) {
    testsupport::TempDir dir;
    const std::string work = dir.Str() + "/work";
    const std::string res = dir.Str() + "/res";
    std::filesystem::create_directories(dir / "res");
    // 4096 x 4096 pixels in 768 KB of PackBits runs (128 copies each): a
    // 64 MiB image, above the 32 MiB that can be allocated.
    std::string runs;
    // 0x81 is -127 as a signed byte, so each pair of bytes yields 128 copies of 0x40. The three
    // planes take 3 * 4096 * 4096 / 128 = 393216 such pairs.
    for (int i = 0; i < 3 * 4096 * 4096 / 128; ++i) runs += "\x81\x40";
    dir.Write("work/Art/Assets/t_big.psd",
              PhotoshopFile{.height = 4096, .width = 4096, .compression = 1,
                            .data = std::string(3 * 4096 * 2, '\0') + runs}
                  .Bytes());
    dir.Write("work/Art/Assets/t_small.psd", TwoPixels());
    const ChildResult run = RunInChild([&] {
        testsupport::ScopedWorkingDir here(dir.Root());
        // Set inside the child, so the parent's allocations are not affected. The document itself
        // is under 1 MB and can still be read; the 64 MiB image is what hits the limit.
        g_failAllocationsFrom = size_t{32} << 20;
        return Main({"-x", "-i", work, "-o", res});
    });
    EXPECT_EQ(run.status, 1) << run.err;
    // The small document comes after the failed one and must still be converted, so running out of
    // memory ends one file and not the run. The exit status of 1 records the failure.
    EXPECT_NE(run.out.find("Converting... Art\\Assets\\t_big.psd\nFAILED!\n  out of memory\n"
                           "Converting... Art\\Assets\\t_small.psd\nSUCCESS!\n"),
              std::string::npos)
        << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "res/Textures/t_big.png"));
    EXPECT_EQ(DecodePng(dir / "res/Textures/t_small.png"), kTwoPixels);
}

}  // namespace
