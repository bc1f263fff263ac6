// The window sizes that r_mode selects.
#pragma once

#include <array>

// The negative modes are not indexes into r_vidModes, so they have to be told apart before any
// lookup.
constexpr int R_MODE_DESKTOP = -2;
constexpr int R_MODE_CUSTOM = -1;  // r_customwidth and r_customheight
// An index into r_vidModes: 640x480.
constexpr int R_MODE_FALLBACK = 3; // tried when the chosen mode fails

struct vidMode_t {
    const char* description;
    int width, height;
};

// The position is the mode number, 0 to 19, so a new size belongs at the end: inserting one would
// change what saved r_mode values and R_MODE_FALLBACK mean.
constexpr std::array<vidMode_t, 20> r_vidModes = {{
    {" 320x240", 320, 240},
    {" 400x300", 400, 300},
    {" 512x384", 512, 384},
    {" 640x480", 640, 480},
    {" 800x600", 800, 600},
    {" 960x720", 960, 720},
    {"1024x768", 1024, 768},
    {"1152x864", 1152, 864},
    {"1280x720  (16:9)", 1280, 720},
    {"1280x768  (16:10)", 1280, 768},
    {"1280x800  (16:10)", 1280, 800},
    {"1280x1024", 1280, 1024},
    {"1360x768  (16:9)", 1360, 768},
    {"1440x900  (16:10)", 1440, 900},
    {"1680x1050 (16:10)", 1680, 1050},
    {"1600x1200", 1600, 1200},
    {"1920x1080 (16:9)", 1920, 1080},
    {"1920x1200 (16:10)", 1920, 1200},
    {"2048x1536", 2048, 1536},
    {"2560x1600 (16:10)", 2560, 1600},
}};
