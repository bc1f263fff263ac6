// printf-style formatting, behind every log, drop and error call.
//
// The argument's type decides, not the conversion letter: "%s" prints a number, "%f" an integer, "%d" a text. Nothing
// throws; a conversion without an argument is left as written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Str {

// One argument with its type erased, so that the formatter is compiled once. It refers to the caller's text.
struct FormatArg {
    enum class Kind : uint8_t { Signed, Unsigned, Bool, Char, Float, Text, Pointer };

    template <typename T>
    explicit FormatArg(const T& value)
    {
        if constexpr (std::is_enum_v<T>) {
            SetInteger(+static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_integral_v<T>) {
            SetInteger(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            kind = Kind::Float;
            real = static_cast<double>(value);
        } else if constexpr (std::is_convertible_v<const T&, const char*>) {
            SetText(value);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            text = value;
        } else {
            static_assert(std::is_pointer_v<T>, "this type cannot be formatted; convert it to text first");
            kind = Kind::Pointer;
            bits = reinterpret_cast<uintptr_t>(value);
        }
    }

    Kind kind = Kind::Text;
    uint8_t size = sizeof(uint64_t); // of the integer type: "%x" shows a negative number in its own width
    uint64_t bits = 0;
    double real = 0;
    std::string_view text;

private:
    void SetText(const char* value) { text = value ? value : "(null)"; }

    template <typename T>
    void SetInteger(T value)
    {
        kind = std::is_same_v<T, bool>   ? Kind::Bool
               : std::is_same_v<T, char> ? Kind::Char
               : std::is_signed_v<T>     ? Kind::Signed
                                         : Kind::Unsigned;
        size = sizeof(T);
        bits = static_cast<uint64_t>(value);
    }
};

std::string FormatList(std::string_view format, std::span<const FormatArg> args);

// Without arguments the text is not a format: a '%' in it stands for itself.
template <typename... Args>
std::string Format(std::string_view format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return std::string(format);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, list);
    }
}

} // namespace Str
