// Reads printf conversions and lets {fmt} write each one, after fitting the conversion to its argument's type.
#include "core/text/format.h"

#include "core/text/strings.h"

#include <fmt/printf.h>

#include <algorithm>

namespace Str {
namespace {

using Kind = FormatArg::Kind;

// Expands printf conversions against a list of typed arguments. Formatter copies the plain text,
// reads each conversion and takes the next argument; WriteArgument then chooses a writer by the
// argument's kind, so that a letter which does not suit the type is replaced by one that does.
// Text is cut and padded here, while numbers go to fmt::sprintf with a rebuilt specification.
constexpr int MAX_FIELD_SIZE = 1 << 20;

bool IsOneOf(char c, std::string_view set)
{
    return set.find(c) != std::string_view::npos;
}

struct Conversion {
    std::string flags;
    int width = 0;
    int precision = -1;
    char letter = 0; // 0 when the format ends too early

    // The caller passes the letter separately because it may differ from the one in the format: an
    // integer under %s is written with 'd' or 'u', a float under %d with 'g'. Flags, width and
    // precision carry over.
    template <typename T>
    std::string Write(char asLetter, T value) const
    {
        std::string spec = "%" + flags;
        if (width > 0) {
            spec += std::to_string(width);
        }
        if (precision >= 0) {
            spec += '.';
            spec += std::to_string(precision);
        }
        return fmt::sprintf(spec + asLetter, value);
    }

    bool WantsFloat() const { return IsOneOf(letter, "aAeEfFgG"); }
};

// Widths count bytes, and the text need not be valid UTF-8.
std::string WriteText(const Conversion& conversion, std::string_view text)
{
    std::string field(conversion.precision >= 0 ? text.substr(0, conversion.precision) : text);
    // Taking the larger of the two first keeps the unsigned subtraction from wrapping when the
    // field is longer than the width. "%-6.3s" with "abcdef" cuts to "abc" and adds three spaces
    // behind it.
    const size_t padding = std::max<size_t>(conversion.width, field.size()) - field.size();
    return field.insert(IsOneOf('-', conversion.flags) ? field.size() : 0, padding, ' ');
}

std::string WriteInteger(const Conversion& conversion, const FormatArg& arg)
{
    const bool isSigned = arg.kind != Kind::Unsigned;
    const auto signedValue = static_cast<long long>(arg.bits);
    if (conversion.letter == 'c' || (conversion.letter == 's' && arg.kind == Kind::Char)) {
        return WriteText(conversion, std::string(1, static_cast<char>(arg.bits)));
    }
    if (conversion.letter == 's' && arg.kind == Kind::Bool) {
        return WriteText(conversion, arg.bits ? "true" : "false");
    }
    if (conversion.WantsFloat()) {
        return conversion.Write(conversion.letter, isSigned ? double(signedValue) : double(arg.bits));
    }
    if (IsOneOf(conversion.letter, "oxX")) {
        // Keeps only the bytes of the argument's own type, so a 4-byte -1 prints as ffffffff and
        // not as sixteen digits. The size must be 1 to 8, as a shift by 64 is undefined.
        return conversion.Write(conversion.letter, arg.bits & (UINT64_MAX >> (64 - 8 * arg.size)));
    }
    return isSigned ? conversion.Write('d', signedValue) : conversion.Write('u', arg.bits);
}

std::string WriteArgument(const Conversion& conversion, const FormatArg& arg)
{
    switch (arg.kind) {
    case Kind::Text:
        return WriteText(conversion, arg.text);
    case Kind::Pointer:
        return WriteText(conversion, fmt::sprintf("0x%x", arg.bits));
    case Kind::Float:
        return conversion.Write(conversion.WantsFloat() ? conversion.letter : 'g', arg.real);
    default:
        return WriteInteger(conversion, arg);
    }
}

class Formatter {
public:
    Formatter(std::string_view format, std::span<const FormatArg> args) : rest(format), args(args) {}

    std::string Run()
    {
        std::string output;
        for (size_t percent; (percent = rest.find('%')) != std::string_view::npos;) {
            output += rest.substr(0, percent);
            const std::string_view start = rest.substr(percent);
            rest.remove_prefix(percent + 1);

            const Conversion conversion = ReadConversion();
            if (conversion.letter == '%') {
                output += '%';
            } else if (const FormatArg* arg = conversion.letter ? NextArgument() : nullptr) {
                output += WriteArgument(conversion, *arg);
            } else {
                // Without a letter or an argument left, the conversion is put out as written:
                // start still begins at the percent sign, and what rest has lost since then is its
                // length. "100%" stays "100%".
                output += start.substr(0, start.size() - rest.size());
            }
        }
        return output += rest;
    }

private:
    // The next byte of the format if it is in the set, else 0.
    char Take(std::string_view set) { return !rest.empty() && IsOneOf(rest.front(), set) ? TakeAny() : '\0'; }

    char TakeAny()
    {
        const char c = rest.empty() ? '\0' : rest.front();
        rest.remove_prefix(rest.empty() ? 0 : 1);
        return c;
    }

    // Values, '*' widths and '*' precisions share this one counter, so they are taken in the order
    // of the format: "%*d" with 6 and 42 writes 42 in a field of six.
    const FormatArg* NextArgument() { return used < args.size() ? &args[used++] : nullptr; }

    int ReadNumber()
    {
        if (Take("*")) {
            const FormatArg* arg = NextArgument();
            return arg ? std::clamp(static_cast<int>(arg->bits), -MAX_FIELD_SIZE, MAX_FIELD_SIZE) : 0;
        }
        int number = 0;
        while (const char digit = Take("0123456789")) {
            // Bounding at each digit, not after the loop, keeps the next multiplication by ten
            // within an int however many digits follow.
            number = std::min(number * 10 + (digit - '0'), MAX_FIELD_SIZE);
        }
        return number;
    }

    Conversion ReadConversion()
    {
        Conversion conversion;
        while (const char flag = Take("-+ #0")) {
            conversion.flags += flag;
        }
        conversion.width = ReadNumber();
        // Only '*' can give a negative width, which means left-aligned: -8 becomes the flag '-'
        // and width 8. WriteText relies on the width not being negative.
        if (conversion.width < 0) {
            conversion.flags += '-';
            conversion.width = -conversion.width;
        }
        if (Take(".")) {
            // A point without digits gives precision 0, so "%.s" writes nothing. A negative '*'
            // stays negative, which the writers take as no precision.
            conversion.precision = ReadNumber();
        }
        // Length modifiers are read and dropped, since the argument carries its own type.
        while (Take("hlLjzt")) {
        }
        conversion.letter = TakeAny();
        return conversion;
    }

    std::string_view rest;
    std::span<const FormatArg> args;
    size_t used = 0;
};

} // namespace

std::string FormatList(std::string_view format, std::span<const FormatArg> args)
{
    return Formatter(format, args).Run();
}

} // namespace Str
