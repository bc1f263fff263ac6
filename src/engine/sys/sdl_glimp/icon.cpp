// Draws the window's icon: an amber V on a dark disc.
#include "sys/sdl_glimp/icon.h"

#include <SDL.h>
#include <glm/common.hpp>
#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace {

// Computes a square RGBA picture from distances instead of stored image data and hands it to SDL.
// A pixel's distance to the letter's stroke blends the letter's colour over the disc's, and its
// distance to the centre sets the alpha. The picture is drawn at the first call and kept for later
// windows.
constexpr int ICON_SIDE = 32;

using IconPixels = std::array<glm::u8vec4, ICON_SIDE * ICON_SIDE>;

float DistanceToSegment(const glm::vec2& point, const glm::vec2& from, const glm::vec2& to)
{
    const glm::vec2 along = to - from;
    // Clamped so that a point beyond either end is measured to that end, which rounds the stroke's
    // tips.
    const float fraction = glm::clamp(glm::dot(point - from, along) / glm::dot(along, along), 0.0f, 1.0f);
    return glm::distance(point, from + fraction * along);
}

// How much of a pixel a shape covers that reaches `radius` from something `distance` away.
float Coverage(float distance, float radius)
{
    // Fades over one pixel: with radius 2.4, distance 1.9 gives 1, 2.4 gives 0.5 and 2.9 gives 0.
    return glm::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
}

// The point is in pixels from the icon's centre.
glm::u8vec4 IconColor(const glm::vec2& point)
{
    constexpr glm::vec3 DISC_COLOR(22, 34, 52);
    constexpr glm::vec3 LETTER_COLOR(255, 176, 46);
    constexpr glm::vec2 ARM_END(7.5f, -7.0f);
    constexpr glm::vec2 LETTER_TIP(0.0f, 9.0f);
    constexpr float STROKE_RADIUS = 2.4f;
    constexpr float DISC_RADIUS = 15.5f;

    // Mirroring x lets one segment draw both arms; y grows downwards, so the tip at 9 is the
    // bottom.
    const glm::vec2 onRightHalf(glm::abs(point.x), point.y);
    const float letter = Coverage(DistanceToSegment(onRightHalf, ARM_END, LETTER_TIP), STROKE_RADIUS);
    return {glm::mix(DISC_COLOR, LETTER_COLOR, letter), UINT8_MAX * Coverage(glm::length(point), DISC_RADIUS)};
}

IconPixels DrawIcon()
{
    // 15.5, between the two middle pixels, so offsets run evenly from -15.5 to 15.5.
    constexpr float CENTER = (ICON_SIDE - 1) / 2.0f;
    IconPixels pixels;
    for (int y = 0; y < ICON_SIDE; ++y) {
        for (int x = 0; x < ICON_SIDE; ++x) {
            pixels[y * ICON_SIDE + x] = IconColor(glm::vec2(x, y) - CENTER);
        }
    }
    return pixels;
}

} // namespace

void GLimp_SetWindowIcon(SDL_Window* window)
{
    static IconPixels CLIENT_WINDOW_ICON = DrawIcon();
    constexpr int BYTES_PER_PIXEL = sizeof(IconPixels::value_type);
    // The surface borrows the static array's pixels, so freeing it leaves them intact for the next
    // call.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(CLIENT_WINDOW_ICON.data(), ICON_SIDE, ICON_SIDE, 8 * BYTES_PER_PIXEL,
                                           ICON_SIDE * BYTES_PER_PIXEL, SDL_PIXELFORMAT_RGBA32);
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}
