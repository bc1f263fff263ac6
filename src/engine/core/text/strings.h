// ASCII text helpers that ignore the locale: classification, comparison without case, numbers, wildcards.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Str {

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr char ToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool IsAlpha(char c)
{
    return ToLower(c) >= 'a' && ToLower(c) <= 'z';
}

constexpr bool IsAlnum(char c)
{
    return IsAlpha(c) || IsDigit(c);
}

// A byte of a cvar or command name.
constexpr bool IsNameChar(char c)
{
    return IsAlnum(c) || c == '_' || c == '.';
}

// The value of a hexadecimal digit, or -1.
constexpr int HexDigitValue(char c)
{
    return IsDigit(c) ? c - '0' : ToLower(c) >= 'a' && ToLower(c) <= 'f' ? ToLower(c) - 'a' + 10 : -1;
}

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

bool IsIEqual(std::string_view a, std::string_view b);
bool IsIPrefix(std::string_view prefix, std::string_view text);
bool IsISuffix(std::string_view suffix, std::string_view text);

// Negative, zero or positive, comparing lower-cased bytes.
int ICompare(std::string_view a, std::string_view b);

// The position of `needle`, ignoring case, or npos.
size_t IFind(std::string_view text, std::string_view needle);

// The length of the common beginning, ignoring case.
size_t LongestIPrefixSize(std::string_view a, std::string_view b);

// Without white space at either end.
std::string_view Trim(std::string_view text);

// The pieces between separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator);

// An optional sign and decimal digits, nothing else, within range.
std::optional<int> ParseInt(std::string_view text);

// The number that the text starts with, after white space; none when there is none or it is out of range.
std::optional<float> ParseFloat(std::string_view text);

// Like `atoi` and `atof`: the leading number, or 0. An integer out of range keeps its low 32 bits.
int ToInt(std::string_view text);
float ToFloat(std::string_view text);

struct IHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const;
};

struct IEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return IsIEqual(a, b); }
};

struct ILess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return ICompare(a, b) < 0; }
};

// A map whose keys ignore case; `find` and `contains` take a string_view.
template <typename Value>
using IMap = std::unordered_map<std::string, Value, IHash, IEqual>;

} // namespace Str

// Matches '*', '?' and "[a-z]". The filter only has to match a beginning of the name, and '*' never backtracks.
bool Com_Filter(std::string_view filter, std::string_view name, bool caseSensitive);
