#pragma once
// Reads the flattened composite image that a Photoshop document stores after
// its layers (RGB, 8 bits per channel, raw or PackBits) and writes it as an
// RGBA PNG. Every section and run is checked against the bytes that remain:
// a document the reader does not handle is refused without reading outside
// the document or the planes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace KPSD {

class PhotoshopData {
public:
    // The document bytes stay owned by the caller.
    explicit PhotoshopData(const std::string& document);
    virtual ~PhotoshopData();

    // Reads the document at source and writes the PNG at destination
    // (Windows-style paths). True when the PNG was written in full; a refused
    // document is reported on standard output, except a file that is no
    // Photoshop RGB document at all.
    static bool ConvertToPng(const std::string& source, const std::string& destination);

    // The header from the cursor: "8BPS", version 1, RGB, 8 bits per channel,
    // at least 3 channels, 1 to kMaxDimension pixels each way. The cursor then
    // stands at 26.
    bool ReadHeader();
    // Skips the colour mode data, the image resources and the layer and mask
    // information.
    bool SkipSections();
    // Reads the compression value and fills the four planes with width x
    // height bytes each (alpha 255 when there is no fourth channel).
    bool ReadImageData();
    // Interleaves the planes into RGBA pixels, encodes them and writes the
    // file; a file that cannot be written in full is removed.
    bool WritePng(const std::string& destination);

    // Why the last step failed; empty for a file that is not a Photoshop RGB
    // document (wrong signature or version, another colour mode).
    const std::string& GetError() const { return m_error; }

    static constexpr uint32_t kMaxDimension = 30000;

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    int32_t m_depth = 0;
    int16_t m_channels = 0;
    int32_t m_colorMode = 0;
    std::string m_red;
    std::string m_green;
    std::string m_blue;
    std::string m_alpha;
    uint32_t m_cursor = 0;
    const std::string& m_document;

private:
    bool Has(size_t bytes) const { return bytes <= m_document.size() - m_cursor; }
    uint16_t ReadU16();
    uint32_t ReadU32();
    bool Fail(std::string reason);
    bool Truncated() { return Fail("the document is truncated"); }
    // Decodes runs until length bytes of one channel are produced; plane
    // null skips the channel.
    bool DecodePackBits(std::string* plane, size_t length);

    std::string m_error;
};

}  // namespace KPSD
