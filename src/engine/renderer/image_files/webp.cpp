// WebP decoding, through libwebp.
#include "renderer/image_files/formats.h"

#include "core/log/log.h"
#include "renderer/tr_common/globals/ref_file.h"

#include <webp/decode.h>

DecodedImage LoadWEBP(const std::string& path, uint8_t)
{
    const RefFile file(path);
    if (!file) {
        return {};
    }
    const Util::ByteSpan bytes = file.Bytes();

    int width = 0;
    int height = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) {
        Log::Warn("WebP image '%s' has an invalid format", path);
        return {};
    }
    // The file's size bounds too little to tell: a lossless image of one colour codes its texels in no bits at all,
    // and a lossy one codes each decision arithmetically, in a fraction of a bit when it is likely. The cap on texels
    // holds, besides the format's own limit of 16383 × 16383.
    DecodedImage image = DecodedImage::Allocate(path, width, height);
    if (image && !WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.pixels[0], R_ImageLevelSize(0, width, height),
                                     width * RGBA_TEXEL_SIZE)) {
        Log::Warn("WebP image '%s' has bad header or data", path);
        return {};
    }
    return image;
}
