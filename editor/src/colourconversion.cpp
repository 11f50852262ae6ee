/*
 * Converts colours between float channels and bytes. Color channels are scaled by 255 on the way,
 * while colour vectors already hold 0 to 255.
 */
#include "colourconversion.h"

#include <cmath>

namespace KEDT {

uint8_t LowByte(double value) {
    if (!std::isfinite(value)) return 0;
    // Casting a double beyond the 64-bit range is undefined, so the value is clamped first.
    const double limit = 9223372036854774784.0;  // the largest double below 2^63
    const double clamped = value < -limit ? -limit : (value > limit ? limit : value);
    // Truncates, then wraps instead of saturating: 300.7 gives 44, and -1.0 gives 255.
    return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(clamped)) & 0xFFu);
}

ColourBytes BytesFromColor(const KelvoGFX::Color& colour) {
    auto channel = [](float value) { return LowByte(static_cast<double>(value * 255.0f)); };
    return ColourBytes{channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}

KelvoGFX::Color ColorFromBytes(const ColourBytes& bytes) {
    return KelvoGFX::Color(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
}

ColourBytes BytesFromColourVector(const KMAT::Vector3& vector) {
    // Alpha is opaque whatever the vector holds.
    return ColourBytes{LowByte(vector.x), LowByte(vector.y), LowByte(vector.z), 255};
}

void WriteColourVector(const ColourBytes& bytes, KMAT::Vector3* vector) {
    vector->x = bytes.r;
    vector->y = bytes.g;
    vector->z = bytes.b;
}

}  // namespace KEDT
