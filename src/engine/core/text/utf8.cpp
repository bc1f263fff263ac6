// UTF-8 and UTF-32.
#include "core/text/utf8.h"

#include <algorithm>
#include <bit>

namespace {

// Converts between UTF-8 bytes and code points, and builds its validity test and its clean-up on
// the two directions. `TakeCodePoint` decodes strictly and puts a replacement character in place
// of malformed bytes; `Mv_UTF8_CodePoint` decodes whatever is there. A text is valid if decoding
// and encoding it again gives the same bytes. The clean-up tests each character that way before it
// looks at its unchecked code point.
constexpr char32_t MAX_CODE_POINT = 0x10FFFF;
constexpr int BITS_PER_CONTINUATION = 6;
// A continuation byte has the bits 10xxxxxx: the mark on top, six bits of the code point below.
constexpr unsigned CONTINUATION_MARK = 0x80;
constexpr unsigned CONTINUATION_BITS = 0x3F;

bool IsSurrogate(char32_t codePoint)
{
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

// A C1 control character, or a byte-order mark in either order.
bool IsForeign(char32_t codePoint)
{
    return (codePoint >= 0x80 && codePoint <= 0x9F) || codePoint == 0xFEFF || codePoint == 0xFFFE;
}

// The shortest form, for 7, 11, 16 or more bits. The decoder compares it with the width it has
// read to find overlong forms.
int EncodedWidth(char32_t codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// The bits of the code point that the first byte of a character of this width holds.
char32_t LeadBits(char byte, int width)
{
    // Widths 2, 3 and 4 leave the masks 0x1F, 0x0F and 0x07. A single byte has no width mark and
    // keeps seven bits.
    return static_cast<unsigned char>(byte) & (width == 1 ? 0x7F : 0x7F >> width);
}

// For C3 A9 the lead gives 3, and 3 << 6 | 0x29 is 0xE9.
char32_t AppendContinuation(char32_t codePoint, char byte)
{
    return codePoint << BITS_PER_CONTINUATION | (static_cast<unsigned char>(byte) & CONTINUATION_BITS);
}

// 0 means ASCII, 1 a continuation byte, and 2 to 4 the width of the character that the byte
// starts.
int LeadingOnes(char byte)
{
    return std::countl_one(static_cast<unsigned char>(byte));
}

char32_t TakeCodePoint(std::string_view& text)
{
    const char lead = text.front();
    // The first byte is consumed whatever follows, so each call shortens the text and `UTF8To32`
    // comes to an end.
    text.remove_prefix(1);
    const int width = LeadingOnes(lead);
    if (width == 0) {
        return static_cast<char32_t>(lead);
    }
    if (width == 1 || width > 4) {
        return Str::UNICODE_REPLACEMENT_CHAR;
    }

    char32_t codePoint = LeadBits(lead, width);
    for (int i = 1; i < width; i++) {
        // The byte that breaks the sequence stays in the text and is decoded next: E2 82 41 gives
        // U+FFFD and then "A".
        if (text.empty() || LeadingOnes(text.front()) != 1) {
            return Str::UNICODE_REPLACEMENT_CHAR;
        }
        codePoint = AppendContinuation(codePoint, text.front());
        text.remove_prefix(1);
    }
    // C0 80 decodes to 0, whose shortest form is one byte and not two, so it is replaced.
    return codePoint <= MAX_CODE_POINT && EncodedWidth(codePoint) == width ? codePoint : Str::UNICODE_REPLACEMENT_CHAR;
}

} // namespace

namespace Str {

std::u32string UTF8To32(std::string_view text)
{
    std::u32string result;
    while (!text.empty()) {
        result += TakeCodePoint(text);
    }
    return result;
}

std::string UTF32To8(char32_t codePoint)
{
    if (codePoint > MAX_CODE_POINT || IsSurrogate(codePoint)) {
        return std::string(UNICODE_REPLACEMENT_CHAR_UTF8);
    }
    constexpr unsigned LEAD_MARKS[] = {0x00, 0xC0, 0xE0, 0xF0};
    std::string bytes(EncodedWidth(codePoint), '\0');
    // Filled from the back, six bits at a time. 0x20AC becomes AC, then 82, and the remaining 2
    // joins the mark E0 as E2.
    for (size_t i = bytes.size() - 1; i > 0; i--, codePoint >>= BITS_PER_CONTINUATION) {
        bytes[i] = static_cast<char>(CONTINUATION_MARK | (codePoint & CONTINUATION_BITS));
    }
    bytes[0] = static_cast<char>(LEAD_MARKS[bytes.size() - 1] | codePoint);
    return bytes;
}

std::string UTF32To8(std::u32string_view text)
{
    std::string result;
    for (const char32_t codePoint : text) {
        result += UTF32To8(codePoint);
    }
    return result;
}

bool IsValidUTF8(std::string_view text)
{
    // Malformed bytes come back as EF BF BD and so differ. Surrogates pass the decoder but are
    // replaced by the encoder, which makes them differ too. A genuine U+FFFD survives the round
    // trip.
    return UTF32To8(UTF8To32(text)) == text;
}

int UTF8Width(char firstByte)
{
    const auto byte = static_cast<unsigned char>(firstByte);
    // C0 and C1 could only start overlong forms, and bytes above F4 only code points beyond the
    // maximum.
    return byte >= 0xC2 && byte <= 0xF4 ? LeadingOnes(firstByte) : 1;
}

} // namespace Str

char32_t Mv_UTF8_CodePoint(std::string_view s)
{
    if (s.empty()) {
        return 0;
    }
    // A text that ends within the character counts its terminator as the last byte.
    const size_t length = std::min(s.substr(0, 4).find('\0'), s.size());
    // E2 82 has length 2, so the width stays 3 and the absent byte counts as zero: the result is
    // 0x2080.
    const int width = static_cast<int>(std::min<size_t>(Str::UTF8Width(s[0]), length + 1));
    char32_t codePoint = LeadBits(s[0], width);
    for (size_t i = 1; i < static_cast<size_t>(width); i++) {
        codePoint = AppendContinuation(codePoint, i < length ? s[i] : '\0');
    }
    return codePoint;
}

char32_t Mv_UTF8_CodePoint(const char* s)
{
    return s ? Mv_UTF8_CodePoint(std::string_view(s)) : 0;
}

std::string Com_ClearForeignCharacters(std::string_view text)
{
    std::string kept;
    while (!text.empty()) {
        const std::string_view character = text.substr(0, Str::UTF8Width(text.front()));
        // The validity test has to come first, since `Mv_UTF8_CodePoint` does not check the form.
        // A character cut off by the end of the text fails it.
        const bool keep = Str::IsValidUTF8(character) && !IsForeign(Mv_UTF8_CodePoint(character));
        if (keep) {
            kept += character;
        }
        // Only one byte goes, so a good character right behind a broken lead byte is kept. The
        // remaining bytes of a dropped character are invalid alone and go in the next rounds.
        text.remove_prefix(keep ? character.size() : 1);
    }
    return kept;
}
