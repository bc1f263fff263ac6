// Cvar references in command text.
#include "core/command/internal.h"

#include "core/command/scan.h"
#include "core/cvar/flags.h"
#include "core/cvar/registry.h"
#include "core/text/strings.h"

#include <algorithm>

namespace Cmd {
namespace {

using Scan::BACKSLASH;
using Scan::DOLLAR;
using Scan::QUOTE;
using Scan::SEMICOLON;
using Scan::SLASH;

// What the scan stops at: in quotes their end, an escape or a reference; outside them a block comment too.
constexpr uint8_t QUOTED_STOPS = QUOTE | BACKSLASH | DOLLAR;
constexpr uint8_t BARE_STOPS = QUOTED_STOPS | SLASH;

// What a value must not start, and so gets a backslash in front: the same, and outside quotes a separator or any
// comment.
constexpr uint8_t QUOTED_SPECIAL = QUOTED_STOPS;
constexpr uint8_t BARE_SPECIAL = QUOTED_STOPS | SLASH | SEMICOLON;

// The size of the "$name$" that the text starts with, or 0.
size_t ReferenceSize(std::string_view text)
{
    const auto nameEnd = std::find_if_not(text.begin() + 1, text.end(), Str::IsNameChar);
    return nameEnd != text.end() && *nameEnd == '$' ? nameEnd - text.begin() + 1 : 0;
}

// Just after the "*/" that closes the block comment at the text's start, or the text's end.
size_t BlockCommentSize(std::string_view text)
{
    const size_t close = text.find("*/", 2);
    return close == std::string_view::npos ? text.size() : close + 2;
}

} // namespace

std::optional<Expansion> ExpandCvars(std::string_view text, size_t limit)
{
    Expansion expansion;
    std::string& output = expansion.text;
    output.reserve(std::min(text.size(), limit));
    bool inQuotes = false;
    for (size_t at = 0; at < text.size() && output.size() <= limit;) {
        const size_t stop = inQuotes ? Scan::Find<QUOTED_STOPS>(text, at) : Scan::Find<BARE_STOPS>(text, at);
        output.append(text.substr(at, stop - at));
        if (stop == text.size()) {
            break;
        }
        const std::string_view rest = text.substr(stop);
        size_t size = 1;
        if (rest.front() == '"') {
            inQuotes = !inQuotes;
        } else if (rest.front() == '\\') {
            size = std::min<size_t>(2, rest.size());
        } else if (rest.front() == '/') {
            size = rest.starts_with("/*") ? BlockCommentSize(rest) : 1;
        } else if (const size_t reference = ReferenceSize(rest)) {
            const std::string_view name = rest.substr(1, reference - 2);
            if (expansion.secret.empty() && (Cvar::GetFlags(name).value_or(0) & Cvar::SECRET)) {
                expansion.secret = name;
            }
            const std::string value = Cvar::GetValue(name);
            inQuotes ? Scan::AppendBackslashed<QUOTED_SPECIAL>(output, value)
                     : Scan::AppendBackslashed<BARE_SPECIAL>(output, value);
            at = stop + reference;
            continue;
        }
        output.append(rest.substr(0, size));
        at = stop + size;
    }
    return output.size() > limit ? std::nullopt : std::optional(std::move(expansion));
}

} // namespace Cmd
