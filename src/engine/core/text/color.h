// Colours, and the colour codes that any text may carry: "^1", "^xf80", "^#ff8000", "^*" (default), "^^" (a caret).
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace Color {

template <typename T>
struct ColorComponentTraits;

template <>
struct ColorComponentTraits<float> {
    static constexpr float max = 1;
};

template <>
struct ColorComponentTraits<uint8_t> {
    static constexpr uint8_t max = 255;
};

template <typename T>
struct BasicColor {
    T red = 0;
    T green = 0;
    T blue = 0;
    T alpha = ColorComponentTraits<T>::max;

    constexpr BasicColor WithAlpha(T newAlpha) const { return {red, green, blue, newAlpha}; }
    bool operator==(const BasicColor&) const = default;
};

using Color = BasicColor<float>;
using Color32Bit = BasicColor<uint8_t>;
static_assert(sizeof(Color) == 16 && sizeof(Color32Bit) == 4);

// Clamps, and truncates towards zero.
Color32Bit ToBytes(const Color& color);
Color ToFloats(Color32Bit color);

inline constexpr Color White{1, 1, 1};
inline constexpr Color Black{0, 0, 0};
inline constexpr Color Red{1, 0, 0};
inline constexpr Color Green{0, 1, 0};
inline constexpr Color Blue{0, 0, 1};
inline constexpr Color Yellow{1, 1, 0};
inline constexpr Color Magenta{1, 0, 1};
inline constexpr Color Cyan{0, 1, 1};
inline constexpr Color MdGrey{0.5f, 0.5f, 0.5f};

// The colours of the codes '0' to 'O'.
extern const std::array<Color, 32> g_color_table;

struct Token {
    enum class Kind { End, Character, EscapedCaret, Color };

    Kind kind = Kind::End;
    std::string_view raw; // the bytes as written
    Color color{0, 0, 0, 0};

    // What the token shows: a character's bytes, one caret, or nothing.
    std::string_view Visible() const { return kind == Kind::Color ? "" : kind == Kind::EscapedCaret ? "^" : raw; }
};

// Cuts a text, up to its end or a terminator, into characters and codes:
//     for (const Color::Token& token : Color::TokenIterator(text, Color::White))
class TokenIterator {
public:
    explicit TokenIterator(std::string_view text, const Color& defaultColor = White);

    // The token that `text` starts with.
    Token NextToken(std::string_view text) const;

    const Token& operator*() const { return token; }
    TokenIterator& operator++();
    bool operator==(std::default_sentinel_t) const { return token.kind == Token::Kind::End; }
    TokenIterator begin() const { return *this; }
    std::default_sentinel_t end() const { return {}; }

private:
    std::string_view rest; // starts with the current token
    Color defaultColor;
    Token token;
};

std::string StripColors(std::string_view text);

// The shortest code that selects the colour; alpha is not written.
std::string ToString(Color32Bit color);

} // namespace Color
