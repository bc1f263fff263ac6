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

// The next byte at or after `at` that the scan stops at, or the text's size.
size_t NextStop(std::string_view text, size_t at, bool inQuotes)
{
    return inQuotes ? Scan::Find<QUOTED_STOPS>(text, at) : Scan::Find<BARE_STOPS>(text, at);
}

// What the scan does at a stop: it passes over `size` bytes as they are, or replaces a reference of `size` bytes.
struct Step {
    size_t size;
    bool reference;
};

Step StepAt(std::string_view rest, bool& inQuotes)
{
    switch (rest.front()) {
    case '"':
        inQuotes = !inQuotes;
        return {1, false};
    case '\\':
        return {std::min<size_t>(2, rest.size()), false};
    case '/':
        return {rest.starts_with("/*") ? BlockCommentSize(rest) : 1, false};
    default: {
        const size_t reference = ReferenceSize(rest);
        return reference ? Step{reference, true} : Step{1, false};
    }
    }
}

} // namespace

std::optional<Expansion> ExpandCvars(std::string_view text, size_t limit)
{
    Expansion expansion;
    std::string& output = expansion.text;
    output.reserve(std::min(text.size(), limit));
    bool inQuotes = false;
    for (size_t at = 0; at < text.size() && output.size() <= limit;) {
        const size_t stop = NextStop(text, at, inQuotes);
        output.append(text.substr(at, stop - at));
        if (stop == text.size()) {
            break;
        }
        const Step step = StepAt(text.substr(stop), inQuotes);
        if (step.reference) {
            const std::string_view name = text.substr(stop + 1, step.size - 2);
            if (expansion.secret.empty() && (Cvar::GetFlags(name).value_or(0) & Cvar::SECRET)) {
                expansion.secret = name;
            }
            const std::string value = Cvar::GetValue(name);
            inQuotes ? Scan::AppendBackslashed<QUOTED_SPECIAL>(output, value)
                     : Scan::AppendBackslashed<BARE_SPECIAL>(output, value);
        } else {
            output.append(text.substr(stop, step.size));
        }
        at = stop + step.size;
    }
    return output.size() > limit ? std::nullopt : std::optional(std::move(expansion));
}

bool HasCvarReference(std::string_view text)
{
    bool inQuotes = false;
    for (size_t at = NextStop(text, 0, inQuotes); at < text.size(); at = NextStop(text, at, inQuotes)) {
        const Step step = StepAt(text.substr(at), inQuotes);
        if (step.reference) {
            return true;
        }
        at += step.size;
    }
    return false;
}

} // namespace Cmd
