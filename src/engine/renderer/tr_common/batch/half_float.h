// The 16-bit floats in which vertices keep their texture coordinates and sprite orientations.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

using half_t = uint16_t;
using half2_t = std::array<half_t, 2>;
using half4_t = std::array<half_t, 4>;

// Truncates the mantissa and does not clamp: a magnitude of 65536 or more has no meaningful result.
inline half_t floatToHalf(float value)
{
    const auto bits = std::bit_cast<uint32_t>(value * 0x1p-112f);
    return static_cast<half_t>(((bits >> 16) & 0x8000) | ((bits >> 13) & 0x7FFF));
}

inline half4_t floatToHalf(float x, float y, float z, float w)
{
    return {floatToHalf(x), floatToHalf(y), floatToHalf(z), floatToHalf(w)};
}

inline float halfToFloat(half_t half)
{
    const uint32_t bits = ((half & 0x8000u) << 16) | ((half & 0x7FFFu) << 13);
    return std::bit_cast<float>(bits) * 0x1p112f;
}
