// Window sizes: the one that r_mode selects, and those that the display offers.
#pragma once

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

// Nothing for a number that names no mode, or a custom size without an area.
std::optional<ModeSize> GLimp_SizeOfMode(int mode, const Desktop& desktop);

// The modes as "WxH " each, those closest to the desktop's shape first and the small before the large.
std::string GLimp_FormatModeList(std::vector<ModeSize> modes, float displayAspect);

// Sets r_availableModes to the modes of the window's display that have its present pixel format and refresh rate.
void GLimp_PublishAvailableModes(SDL_Window* window, const Desktop& desktop);
