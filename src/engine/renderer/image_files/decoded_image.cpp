// Checks the size that a file claims and allocates its pixels.
#include "renderer/image_files/decoded_image.h"

#include "core/log/log.h"
#include "renderer/tr_common/globals/globals.h"

#include <algorithm>
#include <limits>

namespace {

// What the largest textures of any GPU hold, 1 GiB in RGBA. A file of a few hundred bytes may claim any size, so more
// is refused before decoding; a longer side alone is not, since upload halves what exceeds the driver's limit.
constexpr uint64_t MAX_TEXELS_PER_LAYER = uint64_t{16384} * 16384;

} // namespace

void DecodedImage::Free::operator()(uint8_t* block) const
{
    ri.Z_Free(block);
}

bool DecodedImage::CheckSize(const std::string& path, uint64_t width, uint64_t height)
{
    if (width < 1 || height < 1 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) {
        Log::Warn("image '%s' has an invalid size of %d×%d", path, width, height);
        return false;
    }
    if (width * height > MAX_TEXELS_PER_LAYER) {
        Log::Warn("image '%s' is too large: %d×%d has more than %d texels", path, width, height, MAX_TEXELS_PER_LAYER);
        return false;
    }
    return true;
}

bool DecodedImage::CheckFileHolds(const std::string& path, uint64_t width, uint64_t height, uint64_t fileSize,
                                  uint64_t leastSize)
{
    if (!CheckSize(path, width, height)) {
        return false;
    }
    if (fileSize < leastSize) {
        Log::Warn("image '%s' is too short for %d×%d: it has %d bytes, and that size needs at least %d", path, width,
                  height, fileSize, leastSize);
        return false;
    }
    return true;
}

DecodedImage DecodedImage::Allocate(const std::string& path, uint64_t width, uint64_t height, int bits, int mipCount,
                                    int layerCount)
{
    if (!CheckSize(path, width, height)) {
        return {};
    }

    mipCount = std::max(mipCount, 1);
    const int layers = std::max(layerCount, 1);
    std::vector<size_t> offsets;
    size_t size = 0;
    size_t levelWidth = width;
    size_t levelHeight = height;
    for (int level = 0; level < mipCount; level++) {
        for (int layer = 0; layer < layers; layer++) {
            offsets.push_back(size);
            size += R_ImageLevelSize(bits, levelWidth, levelHeight);
        }
        levelWidth = std::max<size_t>(levelWidth / 2, 1);
        levelHeight = std::max<size_t>(levelHeight / 2, 1);
    }

    DecodedImage image;
    if (size <= std::numeric_limits<int>::max()) {
        image.storage.reset(static_cast<uint8_t*>(ri.CL_RefMalloc(static_cast<int>(size))));
    }
    if (!image.storage) {
        Log::Warn("image '%s' is too large: %d×%d needs %d bytes", path, width, height, size);
        return {};
    }
    for (const size_t offset : offsets) {
        image.pixels.push_back(image.storage.get() + offset);
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.layerCount = layerCount;
    image.mipCount = mipCount;
    image.bits = bits;
    return image;
}
