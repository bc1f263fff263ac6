// UTF-8 and UTF-32. Decoding never fails: malformed input becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace Str {

inline constexpr char32_t UNICODE_REPLACEMENT_CHAR = 0xFFFD;
inline constexpr std::string_view UNICODE_REPLACEMENT_CHAR_UTF8 = "\xEF\xBF\xBD";

std::u32string UTF8To32(std::string_view text);
std::string UTF32To8(std::u32string_view text);
std::string UTF32To8(char32_t codePoint);

// Well formed: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUTF8(std::string_view text);

// The bytes (1 to 4) that a first byte announces; 1 for a byte that cannot start a character.
int UTF8Width(char firstByte);

} // namespace Str

// The code point that the text starts with, without any check of its form; 0 for an empty or null text.
char32_t Mv_UTF8_CodePoint(std::string_view s);
char32_t Mv_UTF8_CodePoint(const char* s);

// The text without its malformed bytes, byte-order marks and C1 control characters.
std::string Com_ClearForeignCharacters(std::string_view text);
