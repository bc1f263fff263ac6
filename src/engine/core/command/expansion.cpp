// Cvar references in command text.
#include "core/command/internal.h"

#include "core/cvar/flags.h"
#include "core/cvar/registry.h"
#include "core/text/strings.h"

#include <algorithm>

namespace Cmd {
namespace {

void AppendEscaped(std::string& output, std::string_view value, bool inQuotes)
{
    const std::string_view special = inQuotes ? "\"\\$" : "\"\\$/;";
    for (const char c : value) {
        if (special.find(c) != std::string_view::npos) {
            output += '\\';
        }
        output += c;
    }
}

// The size of the "$name$" that the text starts with, or 0.
size_t ReferenceSize(std::string_view text)
{
    if (!text.starts_with('$')) {
        return 0;
    }
    const auto nameEnd = std::find_if_not(text.begin() + 1, text.end(), Str::IsNameChar);
    return nameEnd != text.end() && *nameEnd == '$' ? nameEnd - text.begin() + 1 : 0;
}

// The size of what has to be copied as one piece: an escape pair, a block comment or a byte.
size_t LiteralSize(std::string_view text, bool inQuotes)
{
    if (!inQuotes && text.starts_with("/*")) {
        const size_t close = text.find("*/", 2);
        return close == std::string_view::npos ? text.size() : close + 2;
    }
    return text.starts_with('\\') && text.size() > 1 ? 2 : 1;
}

} // namespace

std::optional<Expansion> ExpandCvars(std::string_view text, size_t limit)
{
    Expansion expansion;
    std::string& output = expansion.text;
    bool inQuotes = false;
    while (!text.empty()) {
        if (output.size() > limit) {
            return std::nullopt;
        }
        size_t size = ReferenceSize(text);
        if (size > 0) {
            const std::string_view name = text.substr(1, size - 2);
            if (expansion.secret.empty() && (Cvar::GetFlags(name).value_or(0) & Cvar::SECRET)) {
                expansion.secret = name;
            }
            AppendEscaped(output, Cvar::GetValue(name), inQuotes);
        } else {
            size = LiteralSize(text, inQuotes);
            output += text.substr(0, size);
            inQuotes ^= text.front() == '"';
        }
        text.remove_prefix(size);
    }
    return output.size() > limit ? std::nullopt : std::optional(std::move(expansion));
}

} // namespace Cmd
