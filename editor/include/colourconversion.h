#pragma once
// The inspector's colour conversions between members and the 8-bit channels
// of a colour row: a Color's floats (0 to 1) and a colour vector's x, y, z
// (0 to 255).

#include <cstdint>

#include "records/color.h"
#include "vector3.h"

namespace KEDT {

struct ColourBytes {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The low eight bits of value truncated toward zero, taken through a wide
// integer clamped to its range: 382.5 gives 126, -127.5 gives 129, a value
// beyond the range and one that is not finite give 0.
uint8_t LowByte(double value);

// Each channel times 255 (1.0 gives 255, 1.5 gives 126, -0.5 gives 129).
ColourBytes BytesFromColor(const KelvoGFX::Color& colour);
// Each channel divided by 255.
KelvoGFX::Color ColorFromBytes(const ColourBytes& bytes);

// Red, green, blue from x, y, z; alpha 255.
ColourBytes BytesFromColourVector(const KMAT::Vector3& vector);
// x, y, z from red, green, blue as 0 to 255; the rest of the vector (its
// fourth float) kept.
void WriteColourVector(const ColourBytes& bytes, KMAT::Vector3* vector);

}  // namespace KEDT
