// Resampling, renormalisation and block conversion.
#include "renderer/tr_image/texels.h"

#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/math/vector.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Works on texels in plain memory, four bytes each. ResampleTexture averages four input texels for
// each output texel, at columns that SampleColumns works out once for all rows, and stores the sum
// as a colour or as a normal. The block conversion decodes the green half of a BC5 block into
// sixteen values with DecodeBC4 and packs them again as a BC1 colour block with EncodeGreen.
// Nothing here keeps state between calls.
constexpr int FRACTION_BITS = 16;
constexpr int ALPHA = 3;
constexpr uint8_t OPAQUE = 255;

// A normal's component is stored as 128 + 127 * value.
constexpr int NORMAL_ZERO = 128;
constexpr float NORMAL_SCALE = 127.0f;

glm::ivec4 LoadTexel(const uint8_t* texel)
{
    return {texel[0], texel[1], texel[2], texel[ALPHA]};
}

void StoreNormal(const glm::vec3& normal, uint8_t* texel)
{
    // length() is glm's count of components, three here, so alpha is left alone. A component of 1
    // is stored as 255, and 0 as 128.
    for (int i = 0; i < normal.length(); i++) {
        texel[i] = static_cast<uint8_t>(static_cast<int>(NORMAL_SCALE * normal[i] + 0.5f) + NORMAL_ZERO);
    }
}

void StoreAverageNormal(const glm::ivec4& sumOfFour, uint8_t* texel)
{
    const glm::ivec3 sum = glm::ivec3(sumOfFour) - 4 * NORMAL_ZERO;
    // Opposite normals can cancel out, and a zero vector has no direction to normalize, so the
    // result then points along z.
    StoreNormal(sum == glm::ivec3(0) ? glm::vec3(0, 0, 1) : Normalized(glm::vec3(sum) / NORMAL_SCALE), texel);
    texel[ALPHA] = OPAQUE;
}

void StoreAverageColor(const glm::ivec4& sumOfFour, uint8_t* texel)
{
    for (int i = 0; i < RGBA_TEXEL_SIZE; i++) {
        texel[i] = static_cast<uint8_t>(sumOfFour[i] / 4);
    }
}

// For each output column, the byte offset of the input texel this many quarters of the way across it.
std::vector<size_t> SampleColumns(int inWidth, int outWidth, int quarters)
{
    const uint64_t step = (static_cast<uint64_t>(inWidth) << FRACTION_BITS) / outWidth;
    std::vector<size_t> offsets(outWidth);
    for (int column = 0; column < outWidth; column++) {
        // Example: 4 columns to 2 gives a step of 2.0, so one quarter picks texels 0 and 2, and
        // three quarters pick 1 and 3. The sum stays below outWidth * step, thus within the input
        // row.
        offsets[column] = ((quarters * (step / 4) + column * step) >> FRACTION_BITS) * RGBA_TEXEL_SIZE;
    }
    return offsets;
}

constexpr size_t HALF_BLOCK_SIZE = 8;
using BlockValues = std::array<int, BLOCK_SIDE * BLOCK_SIDE>;

// Two end points, then three bits for each texel.
BlockValues DecodeBC4(const uint8_t* block)
{
    const int first = block[0];
    const int second = block[1];
    std::array<int, 8> palette = {first, second, 0, 0, 0, 0, 0, UINT8_MAX};
    // With 70 and 0 the block has six values between them, 60 down to 10. With 0 and 50 it has
    // four, 10 up to 40, and the last two palette entries stay 0 and 255.
    const int steps = first > second ? 7 : 5;
    for (int i = 1; i < steps; i++) {
        palette[i + 1] = ((steps - i) * first + i * second) / steps;
    }

    uint64_t selectors = 0;
    // The six bytes land in the low end of the number on a little-endian CPU, so the first texel's
    // selector is its lowest three bits.
    std::memcpy(&selectors, block + 2, HALF_BLOCK_SIZE - 2);
    BlockValues values;
    for (int& value : values) {
        value = palette[selectors % palette.size()];
        selectors /= palette.size();
    }
    return values;
}

struct BC1Block {
    uint16_t color0; // RGB565
    uint16_t color1;
    uint32_t selectors; // two bits for each texel
};
static_assert(sizeof(BC1Block) == HALF_BLOCK_SIZE);

// The values become the green channel, beside a full red.
BC1Block EncodeGreen(const BlockValues& values)
{
    constexpr int GREEN_MASK = 0xFC; // the six bits that RGB565 keeps
    constexpr int GREEN_STEP = 4;
    constexpr int FULL_RED = 0xF800;

    // The end points lie a little inside the range. They must differ, or the block would have a transparent colour.
    const auto [lowest, highest] = std::ranges::minmax(values);
    const int inset = (highest - lowest) / 8;
    int high = (highest - inset) & GREEN_MASK;
    int low = (lowest + inset) & GREEN_MASK;
    if (high == low) {
        (high < GREEN_MASK) ? high += GREEN_STEP : low -= GREEN_STEP;
    }

    // Repeats the top two bits in the low ones, as widening six bits to eight does, so that the
    // thresholds fit the decoded colours.
    const int decodedHigh = high | high >> 6;
    const int decodedLow = low | low >> 6;
    const int middle = (decodedHigh + decodedLow) / 2;
    const int nearHigh = (5 * decodedHigh + decodedLow) / 6;
    const int nearLow = (5 * decodedLow + decodedHigh) / 6;

    uint32_t selectors = 0;
    for (size_t i = 0; i < values.size(); i++) {
        const int value = values[i];
        // Values from 0 to 255 give decoded ends of 227 and 28, with thresholds 193, 127 and 61
        // about halfway between neighbouring palette colours. Selector 0 is the high end, 1 the
        // low end, 2 and 3 the thirds between.
        const uint32_t selector = value > middle ? (value > nearHigh ? 0 : 2) : (value > nearLow ? 3 : 1);
        selectors |= selector << (2 * i);
    }
    return {static_cast<uint16_t>(FULL_RED | high << 3), static_cast<uint16_t>(FULL_RED | low << 3), selectors};
}

} // namespace

void ResampleTexture(const uint8_t* in, int inWidth, int inHeight, uint8_t* out, int outWidth, int outHeight,
                     bool normalMap)
{
    const std::vector<size_t> left = SampleColumns(inWidth, outWidth, 1);
    const std::vector<size_t> right = SampleColumns(inWidth, outWidth, 3);
    const auto inputRow = [&](double outputRow) {
        return in + R_ImageLevelSize(0, inWidth, static_cast<size_t>(outputRow * inHeight * (1.0 / outHeight)));
    };

    for (int row = 0; row < outHeight; row++) {
        const uint8_t* upper = inputRow(row + 0.25);
        const uint8_t* lower = inputRow(row + 0.75);
        for (int column = 0; column < outWidth; column++, out += RGBA_TEXEL_SIZE) {
            const glm::ivec4 sum = LoadTexel(upper + left[column]) + LoadTexel(upper + right[column]) +
                                   LoadTexel(lower + left[column]) + LoadTexel(lower + right[column]);
            normalMap ? StoreAverageNormal(sum, out) : StoreAverageColor(sum, out);
        }
    }
}

void R_RenormalizeTexels(std::span<uint8_t> texels)
{
    for (size_t i = 0; i < texels.size(); i += RGBA_TEXEL_SIZE) {
        const glm::vec3 normal = glm::vec3(LoadTexel(&texels[i]) - NORMAL_ZERO) / NORMAL_SCALE;
        StoreNormal(Normalized(normal), &texels[i]);
    }
}

bool R_TexelsAreOpaque(std::span<const uint8_t> texels)
{
    for (size_t i = ALPHA; i < texels.size(); i += RGBA_TEXEL_SIZE) {
        if (texels[i] != OPAQUE) {
            return false;
        }
    }
    return true;
}

void R_ConvertBC5ToBC3(std::span<uint8_t> blocks)
{
    // The red half of each block is laid out like BC3's alpha half already.
    for (size_t green = HALF_BLOCK_SIZE; green < blocks.size(); green += 2 * HALF_BLOCK_SIZE) {
        // The green half is decoded before it is overwritten, and its replacement has the same
        // eight bytes.
        const BC1Block block = EncodeGreen(DecodeBC4(&blocks[green]));
        std::memcpy(&blocks[green], &block, sizeof(block));
    }
}
