// The overbright shift of colours, texels and compressed blocks.
#include "renderer/tr_image/color_shift.h"

#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int SHIFT_MASK = 31;
constexpr size_t COLOR_BLOCK_SIZE = 8; // the last, or only, half of a block

// Widens the end point to eight bits a channel, shifts it and packs it again, dropping the low
// bits. 0xFFFF becomes (248, 252, 248); a shift of 1 would overflow, so it is scaled to (250, 255,
// 250) and packs to 0xFFFF again.
uint16_t ShiftEndPoint(uint16_t rgb565)
{
    const glm::u8vec3 color = R_ColorShiftLighting({rgb565 >> 8 & 0xF8, rgb565 >> 3 & 0xFC, rgb565 << 3 & 0xF8});
    return static_cast<uint16_t>((color.r & 0xF8) << 8 | (color.g & 0xFC) << 3 | color.b >> 3);
}

} // namespace

glm::u8vec3 R_ColorShiftLighting(glm::u8vec3 color)
{
    // The mask keeps the shift between 0 and 31, and the 64-bit test below can hold 255 shifted by
    // that much.
    const int shift = (tr.mapOverBrightBits - tr.overbrightBits) & SHIFT_MASK;
    const int largest = std::max({color.r, color.g, color.b});
    if (uint64_t(largest) << shift <= UINT8_MAX) {
        return glm::uvec3(color) << static_cast<unsigned>(shift);
    }
    // largest is not 0 here, because black always passes the test above. With a shift of 2, (100,
    // 50, 20) would reach 400 and becomes (255, 127, 51).
    return glm::ivec3(color) * int{UINT8_MAX} / largest;
}

void R_ColorShiftLightingBytesCompressed(const uint8_t* in, uint8_t* out)
{
    uint16_t endPoints[2];
    std::memcpy(endPoints, in, sizeof(endPoints));
    std::ranges::transform(endPoints, endPoints, ShiftEndPoint);
    std::memcpy(out, endPoints, sizeof(endPoints));
}

void R_ColorShiftLightmap(std::span<uint8_t> level, int bits)
{
    if (bits & (IMGBIT_BC1 | IMGBIT_BC2 | IMGBIT_BC3)) {
        const size_t blockSize = R_ImageBlockSize(bits);
        // BC1 blocks are 8 bytes of colour, so i starts at 0. BC2 and BC3 blocks put 8 bytes of
        // alpha first, so it starts at 8 and leaves them alone.
        for (size_t i = blockSize - COLOR_BLOCK_SIZE; i < level.size(); i += blockSize) {
            R_ColorShiftLightingBytesCompressed(&level[i], &level[i]);
        }
    } else if (!(bits & IMGBITS_COMPRESSED)) {
        for (size_t i = 0; i < level.size(); i += RGBA_TEXEL_SIZE) {
            const glm::u8vec3 color = R_ColorShiftLighting({level[i], level[i + 1], level[i + 2]});
            std::ranges::copy(std::array<uint8_t, RGBA_TEXEL_SIZE>{color.r, color.g, color.b, UINT8_MAX}, &level[i]);
        }
    }
}
