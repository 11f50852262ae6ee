#include "resources/textureanimationinfo.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "stringutils.h"
#include "win32/regularfile.h"

namespace KelvoGFX {

namespace {

// Room for 79 characters and the terminator: a longer line goes on as the next.
constexpr int kLineSize = 80;

// The text after "key:" and any white space, or null when the line does not
// start with the key.
const char* AfterKey(const char* line, const char* key) {
    size_t length = std::strlen(key);
    if (std::strncmp(line, key, length) != 0 || line[length] != ':') {
        return nullptr;
    }
    return line + length + 1;
}

// "key: %d": the field keeps its value unless a number follows the key. A
// number beyond the 32-bit range is taken as its nearest end.
void ReadCount(const char* line, const char* key, int32_t& field) {
    const char* text = AfterKey(line, key);
    if (text == nullptr) return;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (end == text) return;
    if (value > INT32_MAX) value = INT32_MAX;
    // Counts divide and wrap the frame number when the animation is drawn.
    field = value < 1 ? 1 : static_cast<int32_t>(value);
}

// "key: %f", stored as 1.0 unless positive and finite.
void ReadLength(const char* line, const char* key, float& field) {
    const char* text = AfterKey(line, key);
    if (text == nullptr) return;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text) return;
    // The frame length divides the time and wraps the animation.
    float length = std::isfinite(value) && value <= FLT_MAX ? static_cast<float>(value) : 0.0f;
    field = length > 0.0f ? length : 1.0f;
}

}  // namespace

TextureAnimationInfo::TextureAnimationInfo(const std::string& name) : iResource(name) {}

bool TextureAnimationInfo::Load(const KUTL::Path& file) {
    std::string extension = file.GetExtension();
    KUTL::ToLower(extension);
    if (extension != "atx") {
        return false;
    }
    FILE* in = win32::OpenRegularFile(file.GetFullPath(), "r");
    if (in == nullptr) {
        return false;
    }
    char line[kLineSize];
    if (std::fgets(line, kLineSize, in) != nullptr) ReadCount(line, "columns", m_columns);
    if (std::fgets(line, kLineSize, in) != nullptr) ReadCount(line, "rows", m_rows);
    if (std::fgets(line, kLineSize, in) != nullptr) ReadCount(line, "frameCount", m_frameCount);
    if (std::fgets(line, kLineSize, in) != nullptr) ReadLength(line, "frameLength", m_frameLength);
    std::fclose(in);
    m_path = file;
    return true;
}

bool TextureAnimationInfo::Reload() {
    return Load(m_path);
}

}  // namespace KelvoGFX
