// The text forms of the typed cvars' values.
#include "core/cvar/cvar.h"

#include "core/text/strings.h"

#include <charconv>

namespace Cvar {

// Matching is exact and case-sensitive: "on" and "1" give true, "off" gives false, while "ON" or
// an empty text gives nullopt, which Cvar::OnValueChanged reports as a wrong type.
std::optional<bool> ValueTraits<bool>::ParseCvarValue(std::string_view text)
{
    constexpr std::pair<std::string_view, std::string_view> WORDS[] = {
        {"1", "0"}, {"on", "off"}, {"yes", "no"}, {"true", "false"}, {"enable", "disable"},
    };
    for (const auto& [on, off] : WORDS) {
        if (text == on || text == off) {
            return text == on;
        }
    }
    return std::nullopt;
}

std::string ValueTraits<bool>::SerializeCvarValue(const bool& value)
{
    // Both words are in the table of ParseCvarValue, so a serialized value reads back as itself.
    return value ? "on" : "off";
}

std::optional<int> ValueTraits<int>::ParseCvarValue(std::string_view text)
{
    return Str::ParseInt(text);
}

std::string ValueTraits<int>::SerializeCvarValue(const int& value)
{
    return std::to_string(value);
}

std::optional<float> ValueTraits<float>::ParseCvarValue(std::string_view text)
{
    return Str::ParseFloat(text);
}

std::string ValueTraits<float>::SerializeCvarValue(const float& value)
{
    // std::to_string writes six decimals, so 0.5 becomes "0.500000". Cvar::Set passes through this
    // text, so the stored value has that precision too.
    return std::to_string(value);
}

std::optional<std::string> ValueTraits<std::string>::ParseCvarValue(std::string_view text)
{
    return std::string(text);
}

std::string ValueTraits<std::string>::SerializeCvarValue(const std::string& value)
{
    return value;
}

std::optional<size_t> ValueTraits<size_t>::ParseCvarValue(std::string_view text)
{
    size_t value = 0;
    // For an unsigned type from_chars takes no sign and skips no spaces, so "-1", " 5" and an
    // empty text are refused, as is a number too large for size_t.
    const bool read = std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
    return read ? std::optional(value) : std::nullopt;
}

std::string ValueTraits<size_t>::SerializeCvarValue(const size_t& value)
{
    return std::to_string(value);
}

} // namespace Cvar
