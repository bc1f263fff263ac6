// Window sizes: the one that r_mode selects, and those that the display offers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

struct ModeSize {
    int width, height;
};

struct Desktop {
    ModeSize size; // 0 by 0 when unknown
    float displayAspect;
};

Desktop GLimp_QueryDesktop(int display);

// Nothing for a number that names no mode, or a custom size without an area. A side that anyone but the player chose
// is at most GLimp_LargestWindowForOthers.
std::optional<ModeSize> GLimp_SizeOfMode(int mode, const Desktop& desktop);

// Taken for a display that reports no size, as a virtual one may.
constexpr ModeSize ASSUMED_DISPLAY{1920, 1080};

// The largest window that anyone but the player may ask for: the desktop's size, or ASSUMED_DISPLAY when it is
// unknown, and never less than the fallback's.
ModeSize GLimp_LargestWindowForOthers(const Desktop& desktop);

// The render targets of the window's size are textures, and 16384 texels is the widest that every OpenGL 4 driver must
// offer; it is also the widest window that SDL makes. Three 4K displays side by side span 11520.
constexpr int MAX_WINDOW_SIDE = 16384;
// The render targets of the window's size take some 26 bytes a pixel together: 16384 by 16384 took 7.1 GB and 9 s to
// start on a software driver. This bound keeps them within 1.7 GB; three 4K displays side by side have 24.9 million
// pixels, an 8K display 33.2 million.
constexpr std::int64_t MAX_WINDOW_AREA = std::int64_t{8192} * 8192;

// Whether a window of this size may be asked for at all. A larger one is refused by the driver after a long wait, or
// taken with the memory it needs.
bool GLimp_SizeWithinBounds(const ModeSize& size);

// The modes as "WxH " each, those closest to the desktop's shape first and the small before the large.
std::string GLimp_FormatModeList(std::vector<ModeSize> modes, float displayAspect);

// Sets r_availableModes to the modes of the window's display that have its present pixel format and refresh rate.
void GLimp_PublishAvailableModes(SDL_Window* window, const Desktop& desktop);
