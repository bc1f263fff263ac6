// ASCII text helpers.
#include "core/text/strings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace Str {
namespace {

// Compares, searches, splits and converts text, folding only the letters A to Z.
// `LongestIPrefixSize` carries the equality, prefix and ordering tests, and the suffix test goes
// through equality. Numbers come in two manners: the `Parse` functions report failure with an
// empty optional, the `To` functions give 0 when no number leads the text. The hash folds case
// exactly as the equality does, which the case-blind map depends on.
bool SameIgnoringCase(char a, char b)
{
    return ToLower(a) == ToLower(b);
}

} // namespace

std::string ToLower(std::string_view text)
{
    std::string result(text);
    // The lambda picks the overload for one character; the bare name would be ambiguous as an
    // argument.
    std::transform(text.begin(), text.end(), result.begin(), [](char c) { return ToLower(c); });
    return result;
}

std::string ToUpper(std::string_view text)
{
    std::string result(text);
    std::transform(text.begin(), text.end(), result.begin(), [](char c) { return ToUpper(c); });
    return result;
}

size_t LongestIPrefixSize(std::string_view a, std::string_view b)
{
    return std::mismatch(a.begin(), a.end(), b.begin(), b.end(), SameIgnoringCase).first - a.begin();
}

bool IsIEqual(std::string_view a, std::string_view b)
{
    // The sizes must agree as well: "ab" and "ABc" share a prefix of 2, which is all of the first
    // text.
    return a.size() == b.size() && LongestIPrefixSize(a, b) == a.size();
}

bool IsIPrefix(std::string_view prefix, std::string_view text)
{
    return LongestIPrefixSize(prefix, text) == prefix.size();
}

bool IsISuffix(std::string_view suffix, std::string_view text)
{
    // The size test comes first, because the subtraction would wrap round for a shorter text.
    return text.size() >= suffix.size() && IsIEqual(suffix, text.substr(text.size() - suffix.size()));
}

int ICompare(std::string_view a, std::string_view b)
{
    const size_t common = LongestIPrefixSize(a, b);
    // A text that has ended ranks -1, below every byte, so a prefix sorts first: "ab" against
    // "ABc" gives -1 - 99 = -100. The cast puts bytes from 0x80 up after ASCII.
    const auto rank = [common](std::string_view text) {
        return common < text.size() ? static_cast<unsigned char>(ToLower(text[common])) : -1;
    };
    return rank(a) - rank(b);
}

size_t IFind(std::string_view text, std::string_view needle)
{
    const auto found = std::search(text.begin(), text.end(), needle.begin(), needle.end(), SameIgnoringCase);
    // An empty needle is found at 0 even in an empty text, where the beginning and the end are the
    // same position.
    return found == text.end() && !needle.empty() ? std::string_view::npos : found - text.begin();
}

std::string_view Trim(std::string_view text)
{
    constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";
    // In a text of white space alone the search gives npos, which `min` turns into the whole size.
    // The last search then gives npos as well, and adding 1 wraps it to 0, an empty result.
    text.remove_prefix(std::min(text.find_first_not_of(WHITE_SPACE), text.size()));
    return text.substr(0, text.find_last_not_of(WHITE_SPACE) + 1);
}

// There is one piece more than there are separators: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty piece. The pieces are views and live no longer than the text.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    for (size_t end; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1)) {
        pieces.push_back(text.substr(0, end));
    }
    pieces.push_back(text);
    return pieces;
}

std::optional<int> ParseInt(std::string_view text)
{
    // `from_chars` accepts a minus but no plus. The digit test keeps "+-5" from turning into a
    // valid "-5".
    if (text.size() > 1 && text[0] == '+' && IsDigit(text[1])) {
        text.remove_prefix(1);
    }
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Stopping short of the end means that other characters follow, so "12x" gives none.
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

std::optional<float> ParseFloat(std::string_view text)
{
    const std::string terminated(text);
    char* stop = nullptr;
    // `strtof` sets `errno` on a range error but does not clear it, so an old ERANGE would reject
    // a good number.
    errno = 0;
    const float value = std::strtof(terminated.c_str(), &stop);
    return stop != terminated.c_str() && errno != ERANGE ? std::optional(value) : std::nullopt;
}

int ToInt(std::string_view text)
{
    // Read with 64 bits and then narrowed: "4294967297" becomes 1.
    return static_cast<int>(std::strtoll(std::string(text).c_str(), nullptr, 10));
}

float ToFloat(std::string_view text)
{
    return static_cast<float>(std::strtod(std::string(text).c_str(), nullptr));
}

// FNV-1a, which folds the case as it goes and so needs no copy of the text.
size_t IHash::operator()(std::string_view text) const
{
    uint64_t hash = 0xCBF29CE484222325;
    for (const char c : text) {
        // Without the cast a negative `char` would extend its sign and flip the upper bits of the
        // hash.
        hash = (hash ^ static_cast<unsigned char>(ToLower(c))) * 0x100000001B3;
    }
    return hash;
}

} // namespace Str
