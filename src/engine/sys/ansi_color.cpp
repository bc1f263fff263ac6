// Colour codes as a terminal's escape sequences.
#include "sys/ansi_color.h"

#include "core/text/color.h"
#include "core/text/format.h"

#include <algorithm>
#include <cmath>

namespace Color {
namespace {

// Replaces the colour tokens of a text with escape sequences and passes the visible text on. Each
// colour is reduced to an index from 0 to 15, the lower eight being normal and the upper eight
// bright. Sequence then splits that index into a colour digit and an intensity.
enum AnsiColor { BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE, BRIGHT };

// From 0 to 6, with red at both ends.
float Hue(const Color& color, float max, float chroma)
{
    const float hue = max == color.red     ? (color.green - color.blue) / chroma
                      : max == color.green ? (color.blue - color.red) / chroma + 2
                                           : (color.red - color.green) / chroma + 4;
    // Reds that lean towards blue come out negative and are moved to the upper end: -0.5 becomes
    // 5.5.
    return hue < 0 ? hue + 6 : hue;
}

int NearestAnsiColor(const Color& color)
{
    const auto [min, max] = std::minmax({color.red, color.green, color.blue});
    const float chroma = max - min;
    // Greys have no hue, and leaving here also keeps Hue from dividing by zero.
    if (chroma == 0) {
        return max > 0.8f ? WHITE + BRIGHT : max > 0.53f ? WHITE : max > 0.27f ? BLACK + BRIGHT : BLACK;
    }

    // Red stands at both ends because a hue above 5.5 rounds to 6.
    constexpr AnsiColor HUES[] = {RED, YELLOW, GREEN, CYAN, BLUE, MAGENTA, RED};
    const int brightness = (max + min) / 2 >= 0.64f ? BRIGHT : 0;
    if (chroma / max < 0.3f) {
        return (max >= 0.5f ? WHITE : BLACK) + brightness;
    }
    // For (0.5, 0.5, 1) the hue is 4 and the lightness 0.75, which gives bright blue, 12, and the
    // sequence "34;1".
    return HUES[static_cast<int>(std::ceil(Hue(color, max, chroma) - 0.5f))] + brightness;
}

std::string Sequence(const Color& color)
{
    // TERMINAL_DEFAULT has this alpha, so a return to the default resets all attributes.
    if (color.alpha == 0) {
        return "\x1b[0m";
    }
    const int index = NearestAnsiColor(color);
    return Str::Format("\x1b[3%d;%sm", index % BRIGHT, index >= BRIGHT ? "1" : "22");
}

} // namespace

std::string ToAnsi(std::string_view text)
{
    constexpr Color TERMINAL_DEFAULT{0, 0, 0, 0};
    std::string output;
    for (const Token& token : TokenIterator(text, TERMINAL_DEFAULT)) {
        if (token.kind == Token::Kind::Color) {
            output += Sequence(token.color);
        } else {
            output += token.raw == "\n" ? "\x1b[0;49;37m\n" : token.Visible();
        }
    }
    return output;
}

} // namespace Color
