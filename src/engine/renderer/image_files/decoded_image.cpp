// Checks the size that a file claims and allocates its pixels.
#include "renderer/image_files/decoded_image.h"

#include "core/log/log.h"
#include "renderer/tr_common/globals.h"

#include <algorithm>
#include <limits>

namespace {

// Upload halves a texture until it fits the driver's limit, so a larger image would be decoded in vain. Textures made
// for GPUs that take 16384 still load, halved, where the limit is lower.
constexpr int SIDE_THAT_UPLOAD_HALVES = 16384;

} // namespace

void DecodedImage::Free::operator()(uint8_t* block) const
{
    ri.Z_Free(block);
}

int DecodedImage::LargestSide()
{
    return std::max(glConfig.textureSizeMax, SIDE_THAT_UPLOAD_HALVES);
}

DecodedImage DecodedImage::Allocate(const std::string& path, uint64_t width, uint64_t height, int bits, int mipCount,
                                    int layerCount)
{
    if (width < 1 || height < 1 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) {
        Log::Warn("image '%s' has an invalid size of %d×%d", path, width, height);
        return {};
    }
    if (std::max(width, height) > static_cast<uint64_t>(LargestSide())) {
        Log::Warn("image '%s' is too large: %d×%d has a side over %d", path, width, height, LargestSide());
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
