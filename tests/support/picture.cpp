// Comparing, making and storing pictures.
#include "support/picture.h"

#include <png.h>

#include <algorithm>
#include <stdexcept>

namespace Support {

// Holds pictures as one flat list of pixels, row by row, which Paint, Filled and LoadPng fill and
// Tga and SavePng turn into file contents. Comparisons with a tolerance all go through Difference,
// which leaves alpha out, so the matcher, Count and CountDifferences mean the same by a tolerance.
// GoogleTest finds PrintTo by its name and uses it for failure messages; the unary plus makes each
// channel print as a number instead of a character.
void PrintTo(const Pixel& pixel, std::ostream* stream)
{
    *stream << '(' << +pixel.red << ", " << +pixel.green << ", " << +pixel.blue << ')';
}

int Difference(const Pixel& a, const Pixel& b)
{
    // The channels are promoted to int before the subtraction, so 10 against 250 gives 240 and
    // does not wrap around.
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

MATCHER_P2(IsWithin, expected, tolerance,
           (negation ? "is not within " : "is within ") + std::to_string(tolerance) + " of " +
               testing::PrintToString(expected))
{
    // The bound itself still matches: with a tolerance of 2, a channel of 253 passes for 255 and
    // 252 does not.
    return Difference(arg, expected) <= tolerance;
}

testing::Matcher<Pixel> IsNear(const Pixel& expected, int tolerance)
{
    return IsWithin(expected, tolerance);
}

Picture Picture::Paint(int width, int height, const std::function<Pixel(int x, int y)>& colorAt)
{
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.pixels.push_back(colorAt(x, y));
        }
    }
    return picture;
}

Picture Picture::Filled(int width, int height, const Pixel& color)
{
    return {width, height, std::vector(static_cast<size_t>(width) * height, color)};
}

Picture Picture::LoadPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str())) {
        image.format = PNG_FORMAT_RGBA;
        // The size is known only once the header has been read, and the second step writes
        // straight into memory that must already be large enough. Pixel's four bytes stand in the
        // order of PNG_FORMAT_RGBA, so nothing needs converting.
        Picture picture = Filled(static_cast<int>(image.width), static_cast<int>(image.height), BLACK);
        if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
            return picture;
        }
    }
    throw std::runtime_error("cannot read " + path + ": " + image.message);
}

int Picture::Count(const Pixel& color, int tolerance) const
{
    const auto matches = [&](const Pixel& pixel) { return Difference(pixel, color) <= tolerance; };
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), matches));
}

int Picture::CountDifferences(const Picture& other, int tolerance) const
{
    // The larger area counts, so 4 by 4 against 2 by 2 gives 16. Returning here also keeps the
    // loop from indexing past the end of the smaller picture.
    if (width != other.width || height != other.height) {
        return std::max(width * height, other.width * other.height);
    }
    int differences = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        differences += Difference(pixels[i], other.pixels[i]) > tolerance;
    }
    return differences;
}

std::string Picture::Tga() const
{
    struct Header {
        uint8_t unused[2] = {};
        uint8_t imageType = 2; // true colour, uncompressed
        uint8_t unusedMapAndOrigin[9] = {};
        uint16_t width, height;
        uint8_t bitsPerPixel = 32;
        uint8_t alphaBits = 8;
    };
    static_assert(sizeof(Header) == 18);

    const Header header{.width = static_cast<uint16_t>(width), .height = static_cast<uint16_t>(height)};
    std::string file(reinterpret_cast<const char*>(&header), sizeof(header));
    // The header leaves the origin bits clear, which means that the bottom row comes first. A
    // picture of 2 by 2 is written as (0, 1), (1, 1), (0, 0), (1, 0).
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Pixel& pixel = At(x, y);
            for (const uint8_t channel : {pixel.blue, pixel.green, pixel.red, pixel.alpha}) {
                file += static_cast<char>(channel);
            }
        }
    }
    return file;
}

void Picture::SavePng(const std::string& path) const
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), false, pixels.data(), 0, nullptr)) {
        throw std::runtime_error("cannot write " + path + ": " + image.message);
    }
}

} // namespace Support
