// Formatting, info strings, wildcards, script tokens, UTF-8 and colour codes.
#include "core/byte_reader.h"
#include "core/text/c_strings.h"
#include "core/text/color.h"
#include "core/text/info_string.h"
#include "core/text/script_tokens.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "support/drop.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::StartsWith;

namespace {

// The parser moves the text on and leaves it null once nothing is left, so the loop ends on the
// text and not on an empty token: an empty one with text remaining is kept, as a line end gives.
std::vector<std::string> Tokens(const char* (*parse)(const char**, bool), const char* text, bool crossLines = true)
{
    std::vector<std::string> tokens;
    for (const char* token; token = parse(&text, crossLines), text;) {
        tokens.emplace_back(token);
    }
    return tokens;
}

TEST(Format, ConvertsByArgumentTypeAndNeverThrows)
{
    enum class Kind : uint8_t { Seventh = 7 };
    // The enum's underlying type is a character type, yet it prints as the number 7.
    EXPECT_EQ(Str::Format("%s %s %s %s %s", 3, 1.5f, 'c', Kind::Seventh, true), "3 1.5 c 7 true");
    EXPECT_EQ(Str::Format("%.1f %d %d %d", 3, 2.5, "text", true), "3.0 2.5 text 1");
    EXPECT_EQ(Str::Format("%x %08X %lu %+4i", -1, 0xBEEFu, UINT64_MAX, 7),
              "ffffffff 0000BEEF 18446744073709551615   +7");
    // Width and precision count bytes: "é" is two, so a width of 4 adds two spaces.
    EXPECT_EQ(Str::Format("%-*s|%5.2s|%c", 4, "é", "\xFF\xFEz", 65), "é  |   \xFF\xFE|A");
    // Conversions with no argument left stay as written. With no arguments at all, as below, even
    // "%%" is left alone.
    EXPECT_EQ(Str::Format("%s %d%% %s %", static_cast<const char*>(nullptr), 5), "(null) 5% %s %");
    EXPECT_EQ(Str::Format("100%% %s"), "100%% %s");
}

TEST(InfoString, APeerCannotKeepItsOwnValue)
{
    // Each text reaches the same result: duplicates go whatever their case, as do a missing first
    // backslash and a last key without a value.
    for (std::string info : {"\\ip\\1\\name\\n\\IP\\2", "ip\\1\\name\\n", "\\name\\n\\dangling", "\\name\\n\\"}) {
        ASSERT_TRUE(Info_SetValueForKey(info, "ip", "real"));
        EXPECT_EQ(info, "\\name\\n\\ip\\real");
        EXPECT_EQ(Info_ValueForKey(info, "IP"), "real");
    }
}

TEST(InfoString, Limits)
{
    const Support::LogCapture log;
    std::string info = "\\k\\" + std::string(20, 'v') + "\\fill\\" + std::string(986, 'f');
    // The text has 3 + 20 + 6 + 986 = 1015 characters. Replacing the 23 of the old pair with 31
    // gives 1023, the most that fits.
    EXPECT_TRUE(Info_SetValueForKey(info, "k", std::string(28, 'w')));
    EXPECT_EQ(info.size(), 1023u);
    EXPECT_FALSE(Info_SetValueForKey(info, "k", "a;b"));
    EXPECT_EQ(info.size(), 1023u);
    // One character more is refused only after the old pair was removed, so the key is lost; the
    // value with a semicolon above left the text as it was.
    EXPECT_FALSE(Info_SetValueForKey(info, "k", std::string(29, 'w')));
    EXPECT_EQ(Info_ValueForKey(info, "k"), "");
    EXPECT_TRUE(log.Contains("Info string length exceeded"));

    info.assign(MAX_INFO_STRING, 'x');
    EXPECT_THAT(Support::DropMessage([&] { Info_RemoveKey(info, "k"); }), StartsWith("Info_RemoveKey: oversize"));
}

TEST(InfoString, Maps)
{
    // The pair with an empty key is dropped and the later "b" wins. "last" maps to an empty value,
    // which writing the map back leaves out.
    const InfoMap map = InfoStringToMap("\\b\\1\\\\lost\\a\\2\\b\\3\\last");
    EXPECT_EQ(map, (InfoMap{{"a", "2"}, {"b", "3"}, {"last", ""}}));
    EXPECT_EQ(InfoMapToString(map), "\\a\\2\\b\\3");
}

TEST(Wildcards, MatchABeginningWithoutBacktracking)
{
    // In "*a?c" the star settles on the first "a" of "abxabc"; "?" takes the "b", "c" fails on the
    // "x", and the later "abc" is not tried. The set in "[ab]]c]x" closes at the second bracket,
    // so "c]x" must follow it.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"*.cfg", "a.CFG.bak", true}, {"a?c", "abc", true},      {"a?c", "ac", false},  {"a?", "a", true},
        {"[a-c]x", "Bx", true},       {"[a-c]x", "dx", false},   {"[]]]x", "]x", true}, {"[ab]]c]x", "bc]x", true},
        {"[ab]]c]x", "cx", false},    {"*a?c", "abxabc", false}, {"[a-]", "-", true},   {"[a", "", false},
    };
    for (const auto& [filter, name, matches] : cases) {
        EXPECT_EQ(Com_Filter(filter, name, false), matches) << filter << " " << name;
    }
    EXPECT_FALSE(Com_Filter("[a-c]x", "Bx", true));
}

TEST(ScriptTokens, SplitsNumbersWordsAndOperators)
{
    // A minus sign belongs to a word after a letter, but starts a new number after a digit: "x-1"
    // is one token, "1-2" is two. A quote left open runs to the end of the text.
    EXPECT_THAT(
        Tokens(COM_ParseExt2, "a+=1.5e-3; x-1 -.5 1ex 1-2 - /* c */ t/a.tga // d\n\"q \\\" r\" \"open"),
        ElementsAre("a", "+=", "1.5e-3", ";", "x-1", "-.5", "1e", "x", "1", "-2", "-", "t/a.tga", "q \" r", "open"));
}

TEST(ScriptTokens, PlainTokensAndLineEnds)
{
    // Without crossing lines, the line end before "c" gives an empty token, while the one inside
    // the comment gives none.
    EXPECT_THAT(Tokens(COM_ParseExt, "a{ /* \n */ b\n c \"x \\\"y\" z\\\"\"", false),
                ElementsAre("a{", "b", "", "c", "x \"y\" z\""));
    const std::string longest(MAX_TOKEN_CHARS - 1, 'w');
    // The parsers differ on a token that is too long: this one gives an empty token, COM_ParseExt2
    // the part that fits, without the rest as another token.
    EXPECT_THAT(Tokens(COM_ParseExt, (longest + " w" + longest).c_str()), ElementsAre(longest, ""));
    EXPECT_THAT(Tokens(COM_ParseExt2, (longest + "ww").c_str()), ElementsAre(longest));
}

TEST(Utf8, MalformedInputBecomesTheReplacementCharacter)
{
    // Each malformed sequence gives one replacement character, not one per byte: a cut one, an
    // overlong one and one past U+10FFFF. The literals are split so that the "A" is not read as
    // part of the hex escape before it.
    EXPECT_EQ(Str::UTF8To32("\x80"
                            "A\xE2\x82"
                            "A\xC0\x80\xF4\x90\x80\x80€😀\xC3"),
              U"\uFFFDA\uFFFDA\uFFFD\uFFFD€😀\uFFFD");
    EXPECT_EQ(Str::UTF32To8(std::u32string{0xD800, U'é', U'😀'}), "\xEF\xBF\xBDé😀");
    EXPECT_FALSE(Str::IsValidUTF8("\xED\xA0\x80"));

    // This decoder does not validate: "\xC1\x81" is overlong but gives (1 << 6) | 1 = 0x41, and
    // "\xE2" alone ends at the terminator with 2 << 6 = 0x80.
    const std::pair<const char*, char32_t> unchecked[] = {
        {"é", 0xE9},
        {"😀", 0x1F600},
        {"\xFF", 0x7F},
        {"\xC1\x81", 0x41},
        {"\xE2"
         "AA",
         0x2041},
        {"\xE2", 0x80},
        {"", 0},
    };
    for (const auto& [text, codePoint] : unchecked) {
        EXPECT_EQ(Mv_UTF8_CodePoint(text), codePoint) << text;
    }
}

TEST(ColorCodes, AreReadStrippedAndWritten)
{
    // "^^" stands for one caret, so the 7 after it is plain text. Codes with too few hex digits
    // stay.
    EXPECT_EQ(Color::StripColors("^7a^^7^ab^P^xf80c^xf8^#ff8000^*^#ff80^"), "a^7b^Pc^xf8^#ff80^");
    EXPECT_EQ((*Color::TokenIterator("^a")).color, Color::g_color_table[17]);
    EXPECT_EQ((*Color::TokenIterator("^*", Color::Cyan)).color, Color::Cyan);
    EXPECT_EQ((*Color::TokenIterator("^Xf00")).color, Color::Red);
    // The short form needs two equal hex digits in every channel: 17, 34, 51 are 11, 22, 33, but
    // 18 is 12.
    EXPECT_EQ(Color::ToString({17, 34, 51}), "^x123");
    EXPECT_EQ(Color::ToString({18, 34, 3}), "^#122203");
}

TEST(FixedBuffers, CutAndTerminate)
{
    const Support::LogCapture log;
    char buffer[6];
    // "abcd123" needs 8 bytes with its terminator; the buffer keeps five characters and the
    // terminator.
    Com_sprintf(buffer, sizeof(buffer), "%s%d", "abcd", 123);
    EXPECT_STREQ(buffer, "abcd1");
    EXPECT_TRUE(log.Contains("Output length 6 too short, 8 bytes required"));

    Mv_strncpyz(buffer, "ab");
    Mv_strcat(buffer, sizeof(buffer), "cdefgh");
    EXPECT_STREQ(buffer, "abcde");
}

TEST(ByteReader, RefusesEveryRangeOutsideTheBytes)
{
    // The length is given because the text holds a null byte. The last byte has no terminator
    // after it, so reading text from offset 8 throws.
    const Util::ByteReader reader(std::string_view("\1\2\3\4\5ab\0c", 9));
    EXPECT_EQ(reader.At<uint32_t>(1), 0x05040302u);
    EXPECT_EQ(reader.Text(5), "ab");
    EXPECT_TRUE(reader.Array<uint32_t>(9, 0).empty());
    EXPECT_THROW(reader.Text(8), Util::OutOfBounds);
    // An empty range may start at the end, 9, but not at 10. The last count times four bytes is
    // 2^64, which wraps to 0 in 64 bits, so a check of the product alone would let it through.
    for (const auto& [offset, count] : {std::pair<int64_t, int64_t>{6, 1}, {-1, 1}, {0, -1}, {10, 0}, {0, 1ll << 62}}) {
        EXPECT_THROW(reader.Array<uint32_t>(offset, count), Util::OutOfBounds) << offset << " " << count;
    }
}

} // namespace
