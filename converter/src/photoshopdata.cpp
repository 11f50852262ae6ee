#include "photoshopdata.h"

#include <lodepng.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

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

bool ReadWholeFile(std::FILE* file, std::string& bytes) {
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    return !std::ferror(file);
}

}  // namespace

PhotoshopData::PhotoshopData(const std::string& document) : m_document(document) {}

PhotoshopData::~PhotoshopData() = default;

bool PhotoshopData::ConvertToPng(const std::string& source, const std::string& destination) {
    std::FILE* file = std::fopen(win32::ToNativePath(source).c_str(), "rb");
    if (!file) {
        std::printf("Failed to open file %s\n", source.c_str());
        return false;
    }
    std::string document;
    const bool read = ReadWholeFile(file, document);
    std::fclose(file);
    if (!read) {
        std::printf("Failed to read file %s\n", source.c_str());
        return false;
    }

    PhotoshopData data(document);
    if (!data.ReadHeader() || !data.SkipSections() || !data.ReadImageData()) {
        if (!data.GetError().empty()) std::printf("Cannot convert %s: %s\n", source.c_str(), data.GetError().c_str());
        return false;
    }
    return data.WritePng(destination);
}

uint16_t PhotoshopData::ReadU16() {
    const auto* p = reinterpret_cast<const unsigned char*>(m_document.data()) + m_cursor;
    m_cursor += 2;
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t PhotoshopData::ReadU32() {
    const auto* p = reinterpret_cast<const unsigned char*>(m_document.data()) + m_cursor;
    m_cursor += 4;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

bool PhotoshopData::Fail(std::string reason) {
    m_error = std::move(reason);
    return false;
}

bool PhotoshopData::ReadHeader() {
    m_error.clear();
    m_cursor = 0;
    if (m_document.size() > std::numeric_limits<uint32_t>::max())
        return Fail("documents of 4 GiB or more are not supported");
    if (!Has(4)) return Truncated();
    if (m_document.compare(0, 4, "8BPS") != 0) return false;
    m_cursor = 4;
    if (!Has(22)) return Truncated();
    const uint16_t version = ReadU16();
    if (version == 2) return Fail("large documents (version 2) are not supported");
    if (version != 1) return false;
    m_cursor += 6;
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
    return true;
}

bool PhotoshopData::SkipSections() {
    for (int section = 0; section < kSections; ++section) {
        if (!Has(4)) return Truncated();
        const uint32_t length = ReadU32();
        if (!Has(length)) return Truncated();
        m_cursor += length;
    }
    return true;
}

bool PhotoshopData::DecodePackBits(std::string* plane, size_t length) {
    // Every run of two bytes gives at most 128: refuse before allocating a
    // plane that the bytes left cannot fill.
    if (!Has((length + 127) / 128 * 2)) return Truncated();
    if (plane) {
        plane->clear();
        plane->reserve(length);
    }
    size_t produced = 0;
    while (produced < length) {
        if (!Has(1)) return Truncated();
        const auto header = static_cast<int8_t>(m_document[m_cursor++]);
        if (header == -128) continue;
        if (header >= 0) {
            const size_t count = static_cast<size_t>(header) + 1;
            if (!Has(count)) return Truncated();
            if (plane) plane->append(m_document, m_cursor, std::min(count, length - produced));
            m_cursor += static_cast<uint32_t>(count);
            produced += count;
        } else {
            if (!Has(1)) return Truncated();
            const size_t count = static_cast<size_t>(1 - header);
            if (plane) plane->append(std::min(count, length - produced), m_document[m_cursor]);
            m_cursor += 1;
            produced += count;
        }
    }
    return true;
}

bool PhotoshopData::ReadImageData() {
    const size_t length = size_t{m_width} * m_height;
    std::string* const planes[] = {&m_red, &m_green, &m_blue, &m_alpha};
    const int planeCount = m_channels > 3 ? 4 : 3;

    if (!Has(2)) return Truncated();
    const uint16_t compression = ReadU16();
    if (compression == kRaw) {
        // Channels after the fourth are not read.
        for (int c = 0; c < planeCount; ++c) {
            if (!Has(length)) return Truncated();
            planes[c]->assign(m_document, m_cursor, length);
            m_cursor += static_cast<uint32_t>(length);
        }
    } else if (compression == kPackBits) {
        const size_t rowLengths = size_t{static_cast<uint16_t>(m_channels)} * m_height * 2;
        if (!Has(rowLengths)) return Truncated();
        m_cursor += static_cast<uint32_t>(rowLengths);
        // Runs are decoded across row ends; channels after the fourth are
        // decoded and dropped.
        for (int c = 0; c < m_channels; ++c)
            if (!DecodePackBits(c < planeCount ? planes[c] : nullptr, length)) return false;
    } else {
        return Fail("compression " + std::to_string(compression) + " is not supported, only raw or PackBits");
    }
    if (planeCount == 3) m_alpha.assign(length, '\xff');
    return true;
}

bool PhotoshopData::WritePng(const std::string& destination) {
    const size_t length = size_t{m_width} * m_height;
    if (m_red.size() < length || m_green.size() < length || m_blue.size() < length || m_alpha.size() < length) {
        std::printf("Failed to write file %s: the image has not been read\n", destination.c_str());
        return false;
    }
    std::vector<unsigned char> pixels(length * 4);
    for (size_t i = 0; i < length; ++i) {
        pixels[i * 4 + 0] = static_cast<unsigned char>(m_red[i]);
        pixels[i * 4 + 1] = static_cast<unsigned char>(m_green[i]);
        pixels[i * 4 + 2] = static_cast<unsigned char>(m_blue[i]);
        pixels[i * 4 + 3] = static_cast<unsigned char>(m_alpha[i]);
    }

    std::vector<unsigned char> png;
    unsigned error = lodepng::encode(png, pixels.data(), m_width, m_height, LCT_RGBA, 8);
    if (!error) {
        std::FILE* file = std::fopen(win32::ToNativePath(destination).c_str(), "wb");
        if (!file) {
            error = kCannotCreateFile;
        } else {
            const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
            if (std::fclose(file) != 0 || !written) {
                DeleteFileA(destination.c_str());
                std::printf("Failed to write file %s\n", destination.c_str());
                return false;
            }
        }
    }
    if (error) {
        std::printf("error %u: %s\n", error, lodepng_error_text(error));
        return false;
    }
    return true;
}

}  // namespace KPSD
