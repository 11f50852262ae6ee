#pragma once
// A sprite sheet read from an ".atx" file: a texture cut into columns x rows
// frames, of which frameCount are shown for frameLength seconds each.
//
// The file has four lines, "columns: %d", "rows: %d", "frameCount: %d" and
// "frameLength: %f", each read with at most 79 characters; a line that does
// not match its pattern leaves its field as it was. Values the animation
// cannot divide by are stored safely: counts below 1 as 1, a frame length
// that is not a positive finite number as 1.0.

#include <cstdint>
#include <string>

#include "path.h"
#include "resources/iresource.h"

namespace KelvoGFX {

class TextureAnimationInfo : public iResource {
public:
    explicit TextureAnimationInfo(const std::string& name);

    // False (and nothing changed) unless the extension is "atx" in any case
    // and the file opens; stores the path on success.
    bool Load(const KUTL::Path& file);
    // Load of the stored path.
    bool Reload() override;

    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    int32_t GetFrameCount() const { return m_frameCount; }
    float GetFrameLength() const { return m_frameLength; }
    const KUTL::Path& GetPath() const { return m_path; }

private:
    int32_t m_columns = 1;
    int32_t m_rows = 1;
    int32_t m_frameCount = 1;
    float m_frameLength = 1.0f;
    KUTL::Path m_path;
};

}  // namespace KelvoGFX
