// What every image reader returns: all levels and layers of a file in one allocation.
#pragma once

#include "renderer/tr_common/gl/image.h"

#include <memory>
#include <string>
#include <vector>

struct DecodedImage {
    // One pointer for each layer of each level, at level * max(layerCount, 1) + layer. None: the reader failed.
    std::vector<uint8_t*> pixels;
    int width = 0;
    int height = 0;
    int layerCount = 0; // 0 for a plain 2D image, 6 for a cube map
    int mipCount = 1;
    int bits = 0; // the IMGBIT_BC bit of block data

    explicit operator bool() const { return !pixels.empty(); }

    // The parameters with this image's compression in place of any they name.
    imageParams_t Describe(imageParams_t params) const
    {
        params.bits = (params.bits & ~IMGBITS_COMPRESSED) | bits;
        return params;
    }

    // A zero-filled image with every level at its R_ImageLevelSize. The numbers may come straight from a file: a side
    // outside 1 to MAX_IMAGE_SIDE, more than 16384² texels, 2 GiB or more, or a lack of memory gives a warning about
    // path and no pixels.
    static DecodedImage Allocate(const std::string& path, uint64_t width, uint64_t height, int bits = 0,
                                 int mipCount = 1, int layerCount = 0);

    // The checks of Allocate on the sides, with its warnings.
    static bool CheckSize(const std::string& path, uint64_t width, uint64_t height);

    // CheckSize, and then that a file of fileSize bytes holds at least leastSize, the fewest bytes in which its format
    // can store a width × height image; false with a warning about path when it does not. A reader checks this before
    // it allocates, since a file of a few kilobytes may declare a gigabyte of texels and its decoder would fill in
    // what is missing.
    static bool CheckFileHolds(const std::string& path, uint64_t width, uint64_t height, uint64_t fileSize,
                               uint64_t leastSize);

private:
    struct Free {
        void operator()(uint8_t* block) const;
    };
    std::unique_ptr<uint8_t, Free> storage;
};

// A reader gives alphaByte to the texels of a file that has no alpha channel, where its format says so.
using imageReader_t = DecodedImage (*)(const std::string& path, uint8_t alphaByte);

inline constexpr uint8_t OPAQUE_ALPHA = 255;
