// Choosing the window's size, and listing the display's modes.
#include "sys/sdl_glimp/modes.h"

#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/log/log.h"
#include "renderer/tr_common/cvars/window.h"
#include "renderer/tr_common/gl/window_system.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_init/video_modes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr size_t MAX_LISTED_MODES = 128;
constexpr size_t MODE_LIST_TEXT_SIZE = 1024;

float Aspect(const ModeSize& size)
{
    return static_cast<float>(size.width) / static_cast<float>(size.height);
}

// Negative when a comes first.
int GLimp_CompareModes(const ModeSize& a, const ModeSize& b, float displayAspect)
{
    constexpr float SAME_SHAPE = 0.001f;
    const float difference = std::abs(Aspect(a) - displayAspect) - std::abs(Aspect(b) - displayAspect);
    if (std::abs(difference) > SAME_SHAPE) {
        return difference > 0 ? 1 : -1;
    }
    return a.width * a.height - b.width * b.height;
}

// Empty for a display that takes any size.
std::vector<ModeSize> ModesLike(const SDL_DisplayMode& current, int display)
{
    std::vector<ModeSize> modes;
    for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) < 0) {
            continue;
        }
        if (mode.w == 0 || mode.h == 0) {
            glConfigLog.Notice("Display supports any resolution");
            return {};
        }
        if (mode.format == current.format && mode.refresh_rate == current.refresh_rate) {
            modes.push_back({mode.w, mode.h});
        }
    }
    return modes;
}

// Unlike a mode that anyone may choose, one of a window smaller than the fallback's is the player's choice alone, as
// the custom size below it is: a package that saved such a mode left every later start in a window too small to read.
// Anyone else's gives the fallback, with one warning a run.
int ModeAboveFloor(int mode)
{
    const vidMode_t& floor = r_vidModes[R_MODE_FALLBACK];
    if (mode < 0 || mode >= std::ssize(r_vidModes) ||
        (r_vidModes[mode].width >= floor.width && r_vidModes[mode].height >= floor.height)) {
        return mode;
    }
    const Cmd::CommandOwner setter = Cvar::SetterOf("r_mode");
    if (setter.PlayersHand()) {
        return mode;
    }
    static bool warned = false;
    if (!std::exchange(warned, true)) {
        Log::Warn("Raising r_mode %d to %d for %s: below %dx%d the engine is not usable", mode, R_MODE_FALLBACK,
                  Cmd::DescribeOwner(setter), floor.width, floor.height);
    }
    return R_MODE_FALLBACK;
}

// The player's own size, or the engine's record of the size in use, to which the player's mode or window led.
bool ChosenByPlayer(const char* name)
{
    const Cmd::CommandOwner setter = Cvar::SetterOf(name);
    return setter.PlayersHand() || setter.engine;
}

// Unlike a size that anyone may ask for within the bound, a window larger than the display is the player's choice
// alone, as one smaller than the fallback's is: a package that saved a custom size of 8192 by 8192 left every start at
// less than a frame a second under a software driver, in 2 GB. A side that anyone else chose takes the display's, with
// one warning a run; start-up records the size in use as the setter's change of the custom size, saved or for this
// run only as the setter's value was.
ModeSize FitOthersSizeToDisplay(const ModeSize& size, int mode, const Desktop& desktop)
{
    const bool custom = mode == R_MODE_CUSTOM;
    const bool widthByOthers = !ChosenByPlayer(custom ? "r_customwidth" : "r_mode");
    const bool heightByOthers = !ChosenByPlayer(custom ? "r_customheight" : "r_mode");
    const ModeSize display = GLimp_LargestWindowForOthers(desktop);
    const ModeSize fitted{widthByOthers ? std::min(size.width, display.width) : size.width,
                          heightByOthers ? std::min(size.height, display.height) : size.height};
    if (fitted.width == size.width && fitted.height == size.height) {
        return size;
    }
    static bool warned = false;
    if (!std::exchange(warned, true)) {
        const char* const fittedSide = fitted.width != size.width ? "r_customwidth" : "r_customheight";
        const Cmd::CommandOwner setter = Cvar::SetterOf(custom ? fittedSide : "r_mode");
        Log::Warn("Fitting the window of %dx%d to %dx%d for %s: a window larger than the display is the player's "
                  "choice alone",
                  size.width, size.height, fitted.width, fitted.height, Cmd::DescribeOwner(setter));
    }
    return fitted;
}

} // namespace

ModeSize GLimp_LargestWindowForOthers(const Desktop& desktop)
{
    const ModeSize floor{r_vidModes[R_MODE_FALLBACK].width, r_vidModes[R_MODE_FALLBACK].height};
    const ModeSize display = desktop.size.width > 0 && desktop.size.height > 0 ? desktop.size : ASSUMED_DISPLAY;
    return {std::max(display.width, floor.width), std::max(display.height, floor.height)};
}

Desktop GLimp_QueryDesktop(int display)
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) < 0) {
        constexpr float ASSUMED_ASPECT = 1.333f;
        glConfigLog.Notice("Cannot determine display aspect (%s), assuming 1.333", SDL_GetError());
        return {{0, 0}, ASSUMED_ASPECT};
    }
    const ModeSize size{mode.w, mode.h};
    glConfigLog.Notice("Display aspect: %.3f", Aspect(size));
    return {size, Aspect(size)};
}

std::optional<ModeSize> GLimp_SizeOfMode(int mode, const Desktop& desktop)
{
    mode = ModeAboveFloor(mode);
    if (mode == R_MODE_DESKTOP) {
        if (desktop.size.height > 0) {
            return desktop.size;
        }
        glConfigLog.Notice("Cannot determine display resolution, assuming 640x480");
        mode = R_MODE_FALLBACK;
    }
    if (mode == R_MODE_CUSTOM && r_customwidth->integer > 0 && r_customheight->integer > 0) {
        return FitOthersSizeToDisplay({r_customwidth->integer, r_customheight->integer}, mode, desktop);
    }
    if (mode >= 0 && mode < std::ssize(r_vidModes)) {
        return FitOthersSizeToDisplay({r_vidModes[mode].width, r_vidModes[mode].height}, mode, desktop);
    }
    return std::nullopt;
}

bool GLimp_SizeWithinBounds(const ModeSize& size)
{
    const auto within = [](int side) { return side >= 1 && side <= MAX_WINDOW_SIDE; };
    return within(size.width) && within(size.height) && std::int64_t{size.width} * size.height <= MAX_WINDOW_AREA;
}

std::string GLimp_FormatModeList(std::vector<ModeSize> modes, float displayAspect)
{
    modes.resize(std::min(modes.size(), MAX_LISTED_MODES));
    // "Nearly the same shape" is not transitive, which std::sort could not bear.
    std::stable_sort(modes.begin(), modes.end(),
                     [=](const ModeSize& a, const ModeSize& b) { return GLimp_CompareModes(a, b, displayAspect) < 0; });

    std::string text;
    for (const auto& [width, height] : modes) {
        const std::string entry = Str::Format("%ux%u ", width, height);
        if (text.size() + entry.size() < MODE_LIST_TEXT_SIZE) {
            text += entry;
        } else {
            glConfigLog.Warn("Skipping mode %ux%u, buffer too small", width, height);
        }
    }
    return text;
}

void GLimp_PublishAvailableModes(SDL_Window* window, const Desktop& desktop)
{
    SDL_DisplayMode current;
    if (SDL_GetWindowDisplayMode(window, &current) < 0) {
        glConfigLog.Warn("Couldn't get window display mode: %s", SDL_GetError());
        return;
    }
    const std::string text =
        GLimp_FormatModeList(ModesLike(current, SDL_GetWindowDisplayIndex(window)), desktop.displayAspect);
    if (!text.empty()) {
        glConfigLog.Notice("Available modes: '%s'", text);
        ri.Cvar_Set("r_availableModes", text.c_str());
    }
}
