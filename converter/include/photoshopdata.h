#pragma once
// Reads the flattened composite image that a Photoshop document stores after
// its layers (RGB, 8 bits per channel, raw or PackBits) and writes it as an
// RGBA PNG. Every section and run is checked against the bytes that remain:
// a document the reader does not handle is refused without reading outside
// the document or the image. The channels are decoded straight into the RGBA
// image, allocated only once the document's bytes could fill it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KPSD {

class PhotoshopData {
public:
    // The document bytes stay owned by the caller.
    explicit PhotoshopData(const std::string& document);
    virtual ~PhotoshopData();

    // Reads the document at source and writes the PNG at destination
    // (Windows-style paths). True when the PNG was written in full; otherwise
    // error says why, except for a file that is no Photoshop RGB document at
    // all (error empty). A document is read only from a regular file of less
    // than 4 GiB.
    static bool ConvertToPng(const std::string& source, const std::string& destination, std::string& error);

    // The header from the cursor: "8BPS", version 1, RGB, 8 bits per channel,
    // at least 3 channels, 1 to kMaxDimension pixels each way and no more
    // than kMaxPixels in all. The cursor then stands at 26.
    bool ReadHeader();
    // Skips the colour mode data, the image resources and the layer and mask
    // information.
    bool SkipSections();
    // Reads the compression value and decodes the first four channels into
    // the RGBA image (alpha 255 when there is no fourth channel).
    bool ReadImageData();
    // Encodes the image and writes the file; a file that cannot be written in
    // full is removed. The reason of a failure is in GetError().
    bool WritePng(const std::string& destination);

    // Why the last step failed; empty for a file that is not a Photoshop RGB
    // document (wrong signature or version, another colour mode).
    const std::string& GetError() const { return m_error; }

    static constexpr uint32_t kMaxDimension = 30000;
    // Decoded pixels of one document: 16384 x 16384, a 1 GiB RGBA image. The
    // conversion's peak (the image, the PNG encoder's filtered copy and its
    // output) stays within about three times the image; a 30000 x 30000
    // document would need 3.6 GB for the image alone. Far beyond the textures
    // the renderer loads.
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    int32_t m_depth = 0;
    int16_t m_channels = 0;
    int32_t m_colorMode = 0;
    std::vector<unsigned char> m_pixels;  // RGBA, row by row
    uint32_t m_cursor = 0;
    const std::string& m_document;

private:
    bool Has(size_t bytes) const { return bytes <= m_document.size() - m_cursor; }
    uint16_t ReadU16();
    uint32_t ReadU32();
    bool Fail(std::string reason);
    bool Truncated() { return Fail("the document is truncated"); }
    // Decodes runs until length bytes of one channel are produced, into
    // every fourth byte of the image from channel; channel 4 and above are
    // decoded and dropped.
    bool DecodePackBits(int channel, size_t length);

    std::string m_error;
};

}  // namespace KPSD
