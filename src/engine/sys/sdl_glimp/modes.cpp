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

} // namespace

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
        return ModeSize{r_customwidth->integer, r_customheight->integer};
    }
    if (mode >= 0 && mode < std::ssize(r_vidModes)) {
        return ModeSize{r_vidModes[mode].width, r_vidModes[mode].height};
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
