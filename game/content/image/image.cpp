// Pictures and their files.
#include "content/image/image.h"

#include "core/error.h"

#include <glm/common.hpp>
#include <png.h>

namespace Content {

// Samples a colour function into rows of 8-bit RGBA and encodes them as a PNG in memory. Pixel (x,
// y) starts at byte (y * width + x) * 4, a layout that libpng takes as it is.
Image Image::Paint(glm::ivec2 size, const std::function<glm::vec4(glm::vec2)>& colorAt)
{
    Image image{size, {}};
    for (int y = 0; y < size.y; y++) {
        for (int x = 0; x < size.x; x++) {
            const glm::vec4 color = colorAt((glm::vec2(x, y) + 0.5f) / glm::vec2(size));
            for (int channel = 0; channel < 4; channel++) {
                // Clamping comes first, as a float outside the byte's range must not be converted.
                // The added half rounds: 0.5 becomes 128.
                image.rgba.push_back(static_cast<uint8_t>(glm::clamp(color[channel], 0.0f, 1.0f) * 255 + 0.5f));
            }
        }
    }
    return image;
}

std::string Image::Png() const
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = size.x;
    png.height = size.y;
    png.format = PNG_FORMAT_RGBA;
    png.flags = PNG_IMAGE_FLAG_FAST;

    // This is an upper bound; the write below replaces it with the true length, to which the
    // string is then cut.
    png_alloc_size_t length = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::string file(length, '\0');
    if (!png_image_write_to_memory(&png, file.data(), &length, false, rgba.data(), 0, nullptr)) {
        Sys::Error("Could not write a PNG: %s", png.message);
    }
    file.resize(length);
    return file;
}

} // namespace Content
