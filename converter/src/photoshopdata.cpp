/*
 * Converts the composite image of an 8-bit RGB Photoshop document to an RGBA PNG. The document is
 * read front to back through one cursor, so ReadHeader, SkipSections and ReadImageData must run in
 * that order before WritePng. ReadU16 and ReadU32 do no bounds check, so their callers test Has
 * first. A failing step returns false with a reason in m_error, except where the input is a
 * document of another kind: then the reason stays empty and ConvertToPng hands on an empty error.
 */
#include "photoshopdata.h"

#include <lodepng.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <vector>

#include "wholefile.h"
#include "win32/files.h"
#include "win32/nativepath.h"

namespace KPSD {

namespace {

constexpr int kSections = 3;  // colour mode data, image resources, layer and mask information
constexpr uint16_t kRaw = 0;
constexpr uint16_t kPackBits = 1;
constexpr uint16_t kRgbMode = 3;
constexpr int32_t kDepth = 8;
constexpr unsigned kCannotCreateFile = 79;  // LodePNG's code for a file it cannot open for writing
// Version 1 documents count their sections in 32 bits.
constexpr size_t kMaxDocumentBytes = std::numeric_limits<uint32_t>::max();

}  // namespace

PhotoshopData::PhotoshopData(const std::string& document) : m_document(document) {}

PhotoshopData::~PhotoshopData() = default;

bool PhotoshopData::ConvertToPng(const std::string& source, const std::string& destination, std::string& error) {
    error.clear();
    std::string document;
    std::string reason;
    if (!KUTL::ReadWholeFile(source, document, kMaxDocumentBytes, &reason)) {
        // errno tells the causes apart, so it is examined before another call can change it.
        if (errno == EFBIG)
            error = "Cannot convert " + source + ": documents of 4 GiB or more are not supported";
        else if (errno == ENOENT || errno == ENOTDIR)
            error = "Failed to open file " + source;
        else
            error = "Failed to read file " + source + ": " + reason;
        return false;
    }

    PhotoshopData data(document);
    if (!data.ReadHeader() || !data.SkipSections() || !data.ReadImageData()) {
        // A wrong signature, an unknown version or another colour mode gives no reason; the caller
        // words that case itself.
        if (!data.GetError().empty()) error = "Cannot convert " + source + ": " + data.GetError();
        return false;
    }
    if (data.WritePng(destination)) return true;
    error = data.GetError();
    return false;
}

// Big-endian: the bytes 01 02 give 258. Two bytes must be left at the cursor.
uint16_t PhotoshopData::ReadU16() {
    const auto* p = reinterpret_cast<const unsigned char*>(m_document.data()) + m_cursor;
    m_cursor += 2;
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t PhotoshopData::ReadU32() {
    const auto* p = reinterpret_cast<const unsigned char*>(m_document.data()) + m_cursor;
    m_cursor += 4;
    // Each byte is widened before its shift: as an int, a first byte of 0x80 or more would not fit
    // after << 24.
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Returns false so that a step can record its reason and leave in one statement.
bool PhotoshopData::Fail(std::string reason) {
    m_error = std::move(reason);
    return false;
}

bool PhotoshopData::ReadHeader() {
    m_error.clear();
    m_cursor = 0;
    if (m_document.size() > kMaxDocumentBytes) return Fail("documents of 4 GiB or more are not supported");
    if (!Has(4)) return Truncated();
    if (m_document.compare(0, 4, "8BPS") != 0) return false;
    m_cursor = 4;
    // The 22 bytes cover the reads below: 2 for the version, 6 skipped, 2 for the channels, 4 + 4
    // for height and width, 2 + 2 for depth and mode.
    if (!Has(22)) return Truncated();
    const uint16_t version = ReadU16();
    if (version == 2) return Fail("large documents (version 2) are not supported");
    if (version != 1) return false;
    m_cursor += 6;
    // A count above 32767 turns negative here and is refused by the test for at least 3 channels.
    m_channels = static_cast<int16_t>(ReadU16());
    m_height = ReadU32();
    m_width = ReadU32();
    m_depth = ReadU16();
    m_colorMode = ReadU16();
    if (m_colorMode != kRgbMode) return false;
    if (m_depth != kDepth)
        return Fail("depth " + std::to_string(m_depth) + " is not supported, only 8 bits per channel");
    if (m_channels < 3)
        return Fail("an RGB document needs at least 3 channels, this one has " + std::to_string(m_channels));
    if (m_width < 1 || m_height < 1 || m_width > kMaxDimension || m_height > kMaxDimension)
        return Fail("an image of " + std::to_string(m_width) + " x " + std::to_string(m_height) +
                    " pixels is outside 1 to 30000 pixels each way");
    if (uint64_t{m_width} * m_height > kMaxPixels)
        return Fail("an image of " + std::to_string(m_width) + " x " + std::to_string(m_height) +
                    " pixels has more than the " + std::to_string(kMaxPixels) + " pixels converted");
    return true;
}

// A section starts with a 4-byte length that does not include those 4 bytes: a length of 10 moves
// the cursor by 14 in all.
bool PhotoshopData::SkipSections() {
    for (int section = 0; section < kSections; ++section) {
        if (!Has(4)) return Truncated();
        const uint32_t length = ReadU32();
        if (!Has(length)) return Truncated();
        m_cursor += length;
    }
    return true;
}

// Unpacks one channel into every fourth byte of m_pixels, starting at byte number channel.
// Channels from the fifth on have no place in RGBA: out is null and their runs are stepped over,
// which still detects truncated data.
bool PhotoshopData::DecodePackBits(int channel, size_t length) {
    unsigned char* const out = channel < 4 ? m_pixels.data() + channel : nullptr;
    size_t produced = 0;
    while (produced < length) {
        if (!Has(1)) return Truncated();
        const auto header = static_cast<int8_t>(m_document[m_cursor++]);
        // -128 is a no-op in PackBits. A stretch of them cannot loop forever, because each one
        // uses up a byte.
        if (header == -128) continue;
        if (header >= 0) {
            const size_t count = static_cast<size_t>(header) + 1;
            if (!Has(count)) return Truncated();
            if (out) {
                // A run may pass the end of the channel: with a length of 5, 3 produced and a
                // count of 4, 2 bytes are stored, but the cursor still moves by 4.
                const size_t kept = std::min(count, length - produced);
                for (size_t i = 0; i < kept; ++i)
                    out[(produced + i) * 4] = static_cast<unsigned char>(m_document[m_cursor + i]);
            }
            m_cursor += static_cast<uint32_t>(count);
            produced += count;
        } else {
            if (!Has(1)) return Truncated();
            // A header of -1 repeats the next byte 2 times, -127 repeats it 128 times.
            const size_t count = static_cast<size_t>(1 - header);
            if (out) {
                const size_t kept = std::min(count, length - produced);
                const auto value = static_cast<unsigned char>(m_document[m_cursor]);
                for (size_t i = 0; i < kept; ++i) out[(produced + i) * 4] = value;
            }
            m_cursor += 1;
            produced += count;
        }
    }
    return true;
}

bool PhotoshopData::ReadImageData() {
    const size_t length = size_t{m_width} * m_height;
    // A fourth channel becomes alpha; without one, the 0xFF fill below leaves the image opaque.
    const int planeCount = m_channels > 3 ? 4 : 3;

    if (!Has(2)) return Truncated();
    const uint16_t compression = ReadU16();
    if (compression == kRaw) {
        // Channels after the fourth are not read.
        if (!Has(length * planeCount)) return Truncated();
        m_pixels.assign(length * 4, 0xFF);
        for (int c = 0; c < planeCount; ++c) {
            const auto* plane = reinterpret_cast<const unsigned char*>(m_document.data()) + m_cursor;
            // The document holds whole planes one after another, the encoder wants four bytes per
            // pixel, so the planes are interleaved here.
            for (size_t i = 0; i < length; ++i) m_pixels[i * 4 + c] = plane[i];
            m_cursor += static_cast<uint32_t>(length);
        }
    } else if (compression == kPackBits) {
        const size_t channels = static_cast<uint16_t>(m_channels);
        // The table of packed row sizes takes 2 bytes per row and channel, 600 bytes for 3
        // channels of 100 rows. It is skipped, as DecodePackBits stops by the number of pixels.
        const size_t rowLengths = channels * m_height * 2;
        if (!Has(rowLengths)) return Truncated();
        m_cursor += static_cast<uint32_t>(rowLengths);
        // Every run of two bytes gives at most 128: refuse before allocating
        // an image that the bytes left cannot fill.
        if (!Has((length + 127) / 128 * 2 * channels)) return Truncated();
        m_pixels.assign(length * 4, 0xFF);
        // Runs are decoded across row ends.
        for (size_t c = 0; c < channels; ++c)
            if (!DecodePackBits(static_cast<int>(c), length)) return false;
    } else {
        return Fail("compression " + std::to_string(compression) + " is not supported, only raw or PackBits");
    }
    return true;
}

bool PhotoshopData::WritePng(const std::string& destination) {
    const size_t length = size_t{m_width} * m_height;
    // The encoder reads length * 4 bytes, so the buffer must have been filled for these
    // dimensions.
    if (length == 0 || m_pixels.size() != length * 4)
        return Fail("Failed to write file " + destination + ": the image has not been read");

    std::vector<unsigned char> png;
    unsigned error = lodepng::encode(png, m_pixels.data(), m_width, m_height, LCT_RGBA, 8);
    if (!error) {
        std::FILE* file = std::fopen(win32::ToNativePath(destination).c_str(), "wb");
        if (!file) {
            error = kCannotCreateFile;
        } else {
            const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
            // fclose stands first so that the file is closed after a short write too; it also
            // reports buffered bytes that could not be flushed. Either failure deletes the
            // incomplete file.
            if (std::fclose(file) != 0 || !written) {
                DeleteFileA(destination.c_str());
                return Fail("Failed to write file " + destination);
            }
        }
    }
    if (error) return Fail("error " + std::to_string(error) + ": " + lodepng_error_text(error));
    return true;
}

}  // namespace KPSD
