// Colour codes in text.
#include "core/text/color.h"

#include "core/text/format.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"

#include <algorithm>
#include <optional>

namespace Color {
namespace {

// Reads colour codes out of text, converts colours between floats and bytes, and writes them back
// as codes. TokenIterator keeps the remaining text with the current token at its front; each step
// drops that token's raw bytes and lets NextToken classify what follows, until an empty rest gives
// the End token. StripColors runs this loop and joins what the tokens show. A code that does not
// parse is no error: its caret becomes an ordinary character.
constexpr float BYTE_MAX = ColorComponentTraits<uint8_t>::max;

// The colour in the first 3 * digitsPerComponent bytes.
std::optional<Color> ParseHexColor(std::string_view digits, size_t digitsPerComponent)
{
    if (digits.size() < 3 * digitsPerComponent) {
        return std::nullopt;
    }
    int components[3] = {};
    for (size_t i = 0; i < 3 * digitsPerComponent; i++) {
        const int digit = Str::HexDigitValue(digits[i]);
        if (digit < 0) {
            return std::nullopt;
        }
        components[i / digitsPerComponent] = components[i / digitsPerComponent] * 16 + digit;
    }
    // One digit reaches 15 and two reach 255, so "f80" gives 1, 8/15, 0 and "ff8000" gives 1,
    // 128/255, 0.
    const float max = digitsPerComponent == 1 ? 15 : 255;
    return Color{components[0] / max, components[1] / max, components[2] / max};
}

uint8_t ToByte(float component)
{
    // The comparison also sends NaN to 0, and min keeps the product within a byte, as converting a
    // float beyond that range is undefined. 0.5 gives 127.5, stored as 127.
    return component > 0 ? static_cast<uint8_t>(std::min(component, 1.0f) * BYTE_MAX) : 0;
}

} // namespace

// Indexed by the code's character minus '0', so the entries must stay in ASCII order and cover the
// whole range that NextToken accepts.
const std::array<Color, 32> g_color_table = {{
    {0.2f, 0.2f, 0.2f},    // 0
    {1, 0, 0},             // 1
    {0, 1, 0},             // 2
    {1, 1, 0},             // 3
    {0, 0, 1},             // 4
    {0, 1, 1},             // 5
    {1, 0, 1},             // 6
    {1, 1, 1},             // 7
    {1, 0.5f, 0},          // 8
    {0.5f, 0.5f, 0.5f},    // 9
    {0.75f, 0.75f, 0.75f}, // :
    {0.75f, 0.75f, 0.75f}, // ;
    {0, 0.5f, 0},          // <
    {0.5f, 0.5f, 0},       // =
    {0, 0, 0.5f},          // >
    {0.5f, 0, 0},          // ?
    {0.5f, 0.25f, 0},      // @
    {1, 0.6f, 0.1f},       // A
    {0, 0.5f, 0.5f},       // B
    {0.5f, 0, 0.5f},       // C
    {0, 0.5f, 1},          // D
    {0.5f, 0, 1},          // E
    {0.2f, 0.6f, 0.8f},    // F
    {0.8f, 1, 0.8f},       // G
    {0, 0.4f, 0.2f},       // H
    {1, 0, 0.2f},          // I
    {0.7f, 0.1f, 0.1f},    // J
    {0.6f, 0.2f, 0},       // K
    {0.8f, 0.6f, 0.2f},    // L
    {0.6f, 0.6f, 0.2f},    // M
    {1, 1, 0.75f},         // N
    {1, 1, 0.5f},          // O
}};

Color32Bit ToBytes(const Color& color)
{
    return {ToByte(color.red), ToByte(color.green), ToByte(color.blue), ToByte(color.alpha)};
}

Color ToFloats(Color32Bit color)
{
    return {color.red / BYTE_MAX, color.green / BYTE_MAX, color.blue / BYTE_MAX, color.alpha / BYTE_MAX};
}

// NextToken reads defaultColor, so token must stay declared after it in the class: members are
// initialized in that order.
TokenIterator::TokenIterator(std::string_view text, const Color& defaultColor)
    : rest(text.substr(0, text.find('\0'))), defaultColor(defaultColor), token(NextToken(rest))
{
}

TokenIterator& TokenIterator::operator++()
{
    rest.remove_prefix(token.raw.size());
    token = NextToken(rest);
    return *this;
}

Token TokenIterator::NextToken(std::string_view text) const
{
    using Kind = Token::Kind;
    if (text.empty()) {
        return {};
    }
    // A caret that ends the text has no code after it and is shown as it is.
    if (text[0] == '^' && text.size() > 1) {
        const char code = Str::ToUpper(text[1]);
        if (code == '*') {
            return {Kind::Color, text.substr(0, 2), defaultColor};
        }
        if (code == '^') {
            return {Kind::EscapedCaret, text.substr(0, 2)};
        }
        if (code >= '0' && code <= 'O') {
            return {Kind::Color, text.substr(0, 2), g_color_table[code - '0']};
        }
        if (code == 'X' || code == '#') {
            const size_t digitsPerComponent = code == 'X' ? 1 : 2;
            // "^xf80" takes 5 bytes and "^#ff8000" takes 8. With too few digits or a wrong one,
            // control falls through and only the caret is consumed.
            if (const std::optional<Color> color = ParseHexColor(text.substr(2), digitsPerComponent)) {
                return {Kind::Color, text.substr(0, 2 + 3 * digitsPerComponent), *color};
            }
        }
    }
    return {Kind::Character, text.substr(0, Str::UTF8Width(text[0]))};
}

std::string StripColors(std::string_view text)
{
    std::string result;
    for (const Token& token : TokenIterator(text)) {
        result += token.Visible();
    }
    return result;
}

std::string ToString(Color32Bit color)
{
    constexpr int STEP = 0x11; // a byte whose two digits are equal needs only one
    // 0x88 is 8 * 0x11, so ff, 88, 00 shortens to "^xf80"; 0x80 leaves a remainder of 9, so ff,
    // 80, 00 needs "^#ff8000".
    if (color.red % STEP == 0 && color.green % STEP == 0 && color.blue % STEP == 0) {
        return Str::Format("^x%x%x%x", color.red / STEP, color.green / STEP, color.blue / STEP);
    }
    return Str::Format("^#%02x%02x%02x", color.red, color.green, color.blue);
}

} // namespace Color
