// What the readers of the two container formats, DDS and KTX, share.
#pragma once

#include "core/byte_reader.h"
#include "core/log/log.h"
#include "renderer/image_files/decoded_image.h"

inline constexpr uint32_t MAX_CONTAINER_LEVELS = 16;

// Warns when a check fails, and passes the outcome on, so that checks chain with &&.
template <typename... Args>
bool CheckImage(bool passed, std::string_view format, const Args&... args)
{
    if (!passed) {
        Log::Warn(format, args...);
    }
    return passed;
}

// The bytes of one layer of a level. Sides are limited, so that a file's claim cannot overflow the result.
inline int64_t ContainerLevelSize(int bits, uint32_t width, uint32_t height, uint32_t level)
{
    const auto side = [level](uint32_t size) { return std::clamp<size_t>(size >> level, 1, MAX_IMAGE_SIDE + 1); };
    return static_cast<int64_t>(R_ImageLevelSize(bits, side(width), side(height)));
}

// Copies pieces, each of the size that its level needs, into an allocated image in the order of its pointers. The
// readers take the pieces from the file first, so that a file too short for the levels it declares is refused before
// their pixels are allocated.
inline DecodedImage FillImage(DecodedImage image, std::span<const Util::ByteSpan> pieces)
{
    for (size_t i = 0; i < std::min(pieces.size(), image.pixels.size()); i++) {
        std::copy(pieces[i].begin(), pieces[i].end(), image.pixels[i]);
    }
    return image;
}
