// Pictures in tests: what was drawn, and textures to draw with.
#pragma once

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Support {

struct Pixel {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;

    bool operator==(const Pixel&) const = default;
};

void PrintTo(const Pixel& pixel, std::ostream* stream);

inline constexpr Pixel BLACK{0, 0, 0};
inline constexpr Pixel WHITE{255, 255, 255};
inline constexpr Pixel RED{255, 0, 0};
inline constexpr Pixel GREEN{0, 255, 0};
inline constexpr Pixel BLUE{0, 0, 255};

// The largest difference in red, green or blue.
int Difference(const Pixel& a, const Pixel& b);

// EXPECT_THAT(picture.At(10, 20), IsNear({255, 128, 0}));
testing::Matcher<Pixel> IsNear(const Pixel& expected, int tolerance = 2);

// Positions count from the top left.
struct Picture {
    int width = 0, height = 0;
    std::vector<Pixel> pixels; // the top row first

    static Picture Paint(int width, int height, const std::function<Pixel(int x, int y)>& colorAt);
    static Picture Filled(int width, int height, const Pixel& color);
    static Picture LoadPng(const std::string& path);

    const Pixel& At(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }

    // How many pixels have this colour.
    int Count(const Pixel& color, int tolerance = 2) const;

    // How many pixels differ by more than the tolerance; all of them when the sizes do.
    int CountDifferences(const Picture& other, int tolerance = 2) const;

    // The contents of a 32-bit TGA file, for a test's package.
    std::string Tga() const;

    void SavePng(const std::string& path) const;
};

} // namespace Support
