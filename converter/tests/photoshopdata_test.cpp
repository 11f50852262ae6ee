/*
 * Builds Photoshop documents byte by byte, converts them with PhotoshopData::ConvertToPng and
 * compares the decoded PNG, or the error text, with what is expected. The small planes below exist
 * both raw and as PackBits runs, so both forms can be held against the same pixels. Refused
 * documents and failed writes must leave no output file. One test drives PhotoshopData step by
 * step, where the header, the sections and the planes have to be read in that order before a PNG
 * can be written.
 */
#include "photoshopdata.h"

#include <gtest/gtest.h>
#include <lodepng.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "converterrun.h"
#include "photoshopfile.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

using testsupport::Be32;
using testsupport::PhotoshopFile;

// Planes of the 3 x 2 fixture image.
const std::string kRed = "\x01\x02\x07\x07\x07\x07";
const std::string kGreen(6, '\x10');
const std::string kBlue = "\x20\x21\x22\x23\x24\x25";
// The explicit length is needed because the plane contains zero bytes, at which a plain literal
// would end.
const std::string kAlpha("\x80\x80\x80\x00\x00\x00", 6);
const std::string kSpot(6, '\xEE');

// PackBits runs of the same planes: literal runs (header n: n + 1 bytes),
// repeats (header -n: 1 + n copies), no-op headers -128, runs across row ends.
const std::string kRedRuns = std::string("\x01\x01\x02") + "\x80" + "\xFD\x07";  // 1 2 | 7 x 4
// 0xFB is -5 as a signed byte, so this is 1 + 5 = 6 copies: one run fills both rows of three
// pixels.
const std::string kGreenRuns = "\xFB\x10";
const std::string kBlueRuns = "\x05\x20\x21\x22\x23\x24\x25";
// The first two bytes are no-ops. The third, 0xFE, is a header for three copies, and the 0x80
// after it is therefore data and not another no-op. Three copies of zero complete the plane.
const std::string kAlphaRuns("\x80\x80\xFE\x80\xFE\x00", 6);
const std::string kSpotRuns = "\xFB\xEE";

// Two bytes for each row of each channel, so 3 channels of 2 rows take 12 bytes. The lengths are
// all zero, yet the documents are expected to convert: the decoder has to follow the runs and not
// these numbers.
std::string RowTable(int channels, int height) { return std::string(static_cast<size_t>(channels * height * 2), '\0'); }

// Interleaves four planes into the order in which the PNG decoder returns pixels. The planes must
// be at least as long as r, which sets the pixel count.
std::vector<unsigned char> Rgba(const std::string& r, const std::string& g, const std::string& b,
                                const std::string& a) {
    std::vector<unsigned char> pixels;
    for (size_t i = 0; i < r.size(); ++i)
        for (char c : {r[i], g[i], b[i], a[i]}) pixels.push_back(static_cast<unsigned char>(c));
    return pixels;
}

class PhotoshopDocument : public testing::Test {
protected:
    std::string Source() const { return m_dir.Str() + "/doc.psd"; }
    std::string Output() const { return m_dir.Str() + "/out.png"; }

    // Converts the bytes; returns the reason of a failure.
    std::string Convert(const std::string& bytes, bool& converted) {
        // Each call overwrites the same source file, so a test can run through many documents in
        // turn.
        m_dir.Write("doc.psd", bytes);
        std::string error;
        converted = KPSD::PhotoshopData::ConvertToPng(Source(), Output(), error);
        return error;
    }

    // Decodes the written PNG to 8-bit RGBA.
    std::vector<unsigned char> Decoded(unsigned& width, unsigned& height) const {
        const std::string png = testsupport::TempDir::Read(Output());
        std::vector<unsigned char> pixels;
        // Without further arguments lodepng decodes to 8-bit RGBA whatever the file's own colour
        // type is, so documents with and without alpha compare alike.
        const unsigned error = lodepng::decode(pixels, width, height, reinterpret_cast<const unsigned char*>(png.data()),
                                               png.size());
        EXPECT_EQ(error, 0u) << lodepng_error_text(error);
        return pixels;
    }

    testsupport::TempDir m_dir;
};

TEST_F(PhotoshopDocument, ConvertsRgbDocumentsPixelForPixel) {
    struct Case {
        const char* name;
        PhotoshopFile doc;
        std::vector<unsigned char> pixels;
    };
    // A document without an alpha channel must come out fully opaque.
    const std::vector<unsigned char> opaque = Rgba(kRed, kGreen, kBlue, std::string(6, '\xFF'));
    const std::vector<unsigned char> withAlpha = Rgba(kRed, kGreen, kBlue, kAlpha);
    // With five channels the fourth is the alpha and the fifth must leave no trace in the pixels.
    // The 300-byte section needs more than the lowest byte of its length field. In the last case
    // 0xF7 stands for 10 copies, of which the plane takes 6 and the other 4 are dropped.
    const Case cases[] = {
        {"raw, 3 channels", {.data = kRed + kGreen + kBlue}, opaque},
        {"raw, 4 channels", {.channels = 4, .data = kRed + kGreen + kBlue + kAlpha}, withAlpha},
        {"raw, 5 channels", {.channels = 5, .data = kRed + kGreen + kBlue + kAlpha + kSpot}, withAlpha},
        {"raw, sections skipped",
         {.sections = {"\x01\x02\x03", std::string(300, 'r'), "layers"}, .data = kRed + kGreen + kBlue},
         opaque},
        {"PackBits, 3 channels",
         {.compression = 1, .data = RowTable(3, 2) + kRedRuns + kGreenRuns + kBlueRuns},
         opaque},
        {"PackBits, 4 channels",
         {.channels = 4, .compression = 1, .data = RowTable(4, 2) + kRedRuns + kGreenRuns + kBlueRuns + kAlphaRuns},
         withAlpha},
        {"PackBits, 5 channels",
         {.channels = 5,
          .compression = 1,
          .data = RowTable(5, 2) + kRedRuns + kGreenRuns + kBlueRuns + kAlphaRuns + kSpotRuns},
         withAlpha},
        // A run longer than the plane fills it; the next channel starts after it.
        {"PackBits, run past the plane",
         {.compression = 1, .data = RowTable(3, 2) + "\xF7\x07" + kGreenRuns + kBlueRuns},
         Rgba(std::string(6, '\x07'), kGreen, kBlue, std::string(6, '\xFF'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the image of the previous case, which could otherwise pass for the result of
        // this one.
        std::filesystem::remove(Output());
        bool converted = false;
        EXPECT_EQ(Convert(c.doc.Bytes(), converted), "");
        ASSERT_TRUE(converted);
        unsigned width = 0, height = 0;
        EXPECT_EQ(Decoded(width, height), c.pixels);
        EXPECT_EQ(width, 3u);
        EXPECT_EQ(height, 2u);
    }
}

TEST_F(PhotoshopDocument, PackBitsLiteralRepeatAndNoOpRuns) {
    // Header 2 with A B C gives three literal bytes, header -2 with D three D.
    PhotoshopFile doc{.height = 1, .width = 6, .compression = 1};
    // The literals are split because a hex escape takes in every hex digit that follows: "\x02ABC"
    // would be read as one escape. After the red plane come a no-op, six copies of 1 for green and
    // six copies of 2 for blue.
    doc.data = RowTable(3, 1) + "\x02" "ABC" "\xFE" "D" + "\x80\xFB\x01" + "\xFB\x02";
    bool converted = false;
    EXPECT_EQ(Convert(doc.Bytes(), converted), "");
    ASSERT_TRUE(converted);
    unsigned width = 0, height = 0;
    EXPECT_EQ(Decoded(width, height),
              Rgba("ABCDDD", std::string(6, '\x01'), std::string(6, '\x02'), std::string(6, '\xFF')));
}

TEST_F(PhotoshopDocument, RefusedDocumentsWriteNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;  // empty: refused without a message
    };
    const std::string truncated = "the document is truncated";
    // An intact document to cut up: 26 bytes of header, three empty sections of 4 bytes each, 2
    // bytes for the compression and 18 of pixels. The first 38 bytes therefore end just before the
    // compression value.
    const std::string raw = PhotoshopFile{.data = kRed + kGreen + kBlue}.Bytes();
    const std::string rle = RowTable(3, 2);
    // The order of the checks shows in the reasons. The grayscale document has one channel but
    // gives no message, so the colour mode is looked at before the channel count. An image of
    // 16384 x 16384 is exactly the 268435456 pixels allowed and must fail as truncated, while one
    // more row goes over the limit. A channel count of 0xFFFF is read as the signed value -1. Only
    // no-ops must end with the data, and a missing fifth channel counts as truncation even though
    // its pixels are not used.
    const Case cases[] = {
        {"grayscale", PhotoshopFile{.channels = 1, .mode = 1, .data = kRed}.Bytes(), ""},
        {"CMYK", PhotoshopFile{.channels = 4, .mode = 4, .data = kRed + kGreen + kBlue + kAlpha}.Bytes(), ""},
        {"signature", PhotoshopFile{.signature = "8BPX"}.Bytes(), ""},
        {"version 0", PhotoshopFile{.version = 0}.Bytes(), ""},
        {"version 2", PhotoshopFile{.version = 2, .data = kRed + kGreen + kBlue}.Bytes(),
         "large documents (version 2) are not supported"},
        {"depth 16", PhotoshopFile{.depth = 16, .data = kRed + kGreen + kBlue}.Bytes(),
         "depth 16 is not supported, only 8 bits per channel"},
        {"depth 1", PhotoshopFile{.depth = 1}.Bytes(), "depth 1 is not supported, only 8 bits per channel"},
        {"2 channels", PhotoshopFile{.channels = 2, .data = kRed + kGreen}.Bytes(),
         "an RGB document needs at least 3 channels, this one has 2"},
        {"negative channel count", PhotoshopFile{.channels = 0xFFFF}.Bytes(),
         "an RGB document needs at least 3 channels, this one has -1"},
        {"too wide", PhotoshopFile{.width = 30001}.Bytes(), "an image of 30001 x 2 pixels is outside 1 to 30000 pixels each way"},
        {"no rows", PhotoshopFile{.height = 0}.Bytes(), "an image of 3 x 0 pixels is outside 1 to 30000 pixels each way"},
        {"compression 2", PhotoshopFile{.compression = 2, .data = kRed + kGreen + kBlue}.Bytes(),
         "compression 2 is not supported, only raw or PackBits"},
        {"compression 3", PhotoshopFile{.compression = 3}.Bytes(), "compression 3 is not supported, only raw or PackBits"},
        {"empty file", "", truncated},
        {"header cut", raw.substr(0, 20), truncated},
        {"section past the end", raw.substr(0, 26) + Be32(0) + Be32(100) + "abc", truncated},
        {"no compression value", raw.substr(0, 38), truncated},
        {"raw plane one byte short", raw.substr(0, raw.size() - 1), truncated},
        {"raw alpha plane missing", PhotoshopFile{.channels = 4, .data = kRed + kGreen + kBlue}.Bytes(), truncated},
        {"raw, largest image, tiny file", PhotoshopFile{.height = 16384, .width = 16384, .data = kRed}.Bytes(), truncated},
        {"row lengths short", PhotoshopFile{.compression = 1, .data = rle.substr(1)}.Bytes(), truncated},
        {"literal run past the end", PhotoshopFile{.compression = 1, .data = rle + "\x05\x01\x02"}.Bytes(), truncated},
        {"repeat without its byte", PhotoshopFile{.compression = 1, .data = rle + kRedRuns + "\xFB"}.Bytes(), truncated},
        {"only no-op runs", PhotoshopFile{.compression = 1, .data = rle + std::string(40, '\x80')}.Bytes(), truncated},
        {"fifth channel missing",
         PhotoshopFile{.channels = 5,
                  .compression = 1,
                  .data = RowTable(5, 2) + kRedRuns + kGreenRuns + kBlueRuns + kAlphaRuns}
             .Bytes(),
         truncated},
        {"PackBits, largest image, tiny file",
         PhotoshopFile{.channels = 3, .height = 16384, .width = 16384, .compression = 1, .data = RowTable(3, 16384) + "\xFB\x10"}
             .Bytes(),
         truncated},
        {"more pixels than converted", PhotoshopFile{.height = 16385, .width = 16384}.Bytes(),
         "an image of 16384 x 16385 pixels has more than the 268435456 pixels converted"},
        {"30000 pixels each way", PhotoshopFile{.height = 30000, .width = 30000}.Bytes(),
         "an image of 30000 x 30000 pixels has more than the 268435456 pixels converted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true, so the conversion has to clear it itself.
        bool converted = true;
        const std::string out = Convert(c.bytes, converted);
        EXPECT_FALSE(converted);
        // A refusal without a reason gives an empty text, with no prefix and no file name.
        EXPECT_EQ(out, c.reason.empty() ? "" : "Cannot convert " + Source() + ": " + c.reason);
        EXPECT_FALSE(std::filesystem::exists(Output()));
    }
}

TEST_F(PhotoshopDocument, ReadsTheHeaderFieldsAndStopsAtTheImageData) {
    const std::string bytes = PhotoshopFile{.channels = 4, .sections = {"ab", "", "layer"}}.Bytes();
    KPSD::PhotoshopData data(bytes);
    ASSERT_TRUE(data.ReadHeader());
    // The header is 26 bytes long, and reading it leaves the cursor at the first section length.
    EXPECT_EQ(data.m_cursor, 26u);
    EXPECT_EQ(data.m_channels, 4);
    EXPECT_EQ(data.m_height, 2u);
    EXPECT_EQ(data.m_width, 3u);
    EXPECT_EQ(data.m_depth, 8);
    EXPECT_EQ(data.m_colorMode, 3);
    ASSERT_TRUE(data.SkipSections());
    // Three length fields of 4 bytes and contents of 2, 0 and 5 bytes: the cursor ends at 45, in
    // front of the compression value.
    EXPECT_EQ(data.m_cursor, 26u + 12 + 2 + 5);
    // The planes have not been read: nothing to write.
    testsupport::CaptureStdout capture;
    EXPECT_FALSE(data.WritePng(Output()));
    EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST_F(PhotoshopDocument, FileErrorsAreReported) {
    const std::string doc = PhotoshopFile{.data = kRed + kGreen + kBlue}.Bytes();
    // This document is valid, so the case that uses it can fail only because of its destination.
    m_dir.Write("doc.psd", doc);
    std::filesystem::create_directories(m_dir / "folder.psd");
    struct Case {
        std::string source;
        std::string destination;
        std::string out;
    };
    const std::string missingFolder = m_dir.Str() + "/missing/out.png";
    const Case cases[] = {
        {m_dir.Str() + "/gone.psd", Output(), "Failed to open file " + m_dir.Str() + "/gone.psd"},
        {m_dir.Str() + "/folder.psd", Output(),
         "Failed to read file " + m_dir.Str() + "/folder.psd: not a regular file (a folder)"},
        {m_dir.Str() + "/pipe.psd", Output(),
         "Failed to read file " + m_dir.Str() + "/pipe.psd: not a regular file (a pipe)"},
        {Source(), missingFolder, std::string("error 79: ") + lodepng_error_text(79)},
    };
    // Opening a pipe for reading normally blocks until someone writes to it. The kind of file must
    // therefore be known before such an open, or this test would hang.
    ASSERT_EQ(mkfifo((m_dir / "pipe.psd").c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        std::string error;
        EXPECT_FALSE(KPSD::PhotoshopData::ConvertToPng(c.source, c.destination, error));
        EXPECT_EQ(error, c.out);
        EXPECT_FALSE(std::filesystem::exists(c.destination));
    }
}

TEST_F(PhotoshopDocument, WindowsStylePathsAndReplacedOutput) {
    m_dir.Write("Art/doc.psd", PhotoshopFile{.data = kRed + kGreen + kBlue}.Bytes());
    // Five bytes that are no PNG, so decoding succeeds only if the old file was really replaced.
    m_dir.Write("out.png", "stale");
    std::string error;
    EXPECT_TRUE(KPSD::PhotoshopData::ConvertToPng(m_dir.Str() + "\\Art\\doc.psd", m_dir.Str() + "\\out.png", error));
    unsigned width = 0, height = 0;
    EXPECT_EQ(Decoded(width, height), Rgba(kRed, kGreen, kBlue, std::string(6, '\xFF')));
}

TEST_F(PhotoshopDocument, PngThatCannotBeWrittenInFullLeavesNoFile) {
    // Noise that does not compress: the PNG is far above the file size limit.
    PhotoshopFile doc{.height = 64, .width = 64};
    uint32_t seed = 12345;
    for (int i = 0; i < 3 * 64 * 64; ++i) {
        // The unsigned arithmetic wraps around by definition, so the bytes are the same on every
        // run. The top byte is used because the low bits of such a generator repeat after a short
        // cycle.
        seed = seed * 1103515245u + 12345u;
        doc.data += static_cast<char>(seed >> 24);
    }
    m_dir.Write("doc.psd", doc.Bytes());
    // The size limit applies to the whole process, and without privileges a lowered hard limit
    // cannot be raised again, so it is set in a child.
    const ChildResult run = RunInChild([&] {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the conversion can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        // The exit status tells the outcomes apart: 2 if the limit could not be set, 1 if the
        // conversion wrongly succeeded, 0 for the expected failure.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        std::string error;
        if (KPSD::PhotoshopData::ConvertToPng(Source(), Output(), error)) return 1;
        // The error text is lost with the child unless it is printed, so it goes to stdout, where
        // the parent reads it.
        std::fputs(error.c_str(), stdout);
        return 0;
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Failed to write file " + Output());
    EXPECT_FALSE(std::filesystem::exists(Output()));

    // Without the limit the same document converts.
    std::string error;
    EXPECT_TRUE(KPSD::PhotoshopData::ConvertToPng(Source(), Output(), error)) << error;
    // The full PNG is larger than the limit, so it was the limit that stopped the first attempt.
    EXPECT_GT(std::filesystem::file_size(Output()), 4096u);
}

}  // namespace
