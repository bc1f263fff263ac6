// The wildcard filter of the listing commands.
#include "core/text/strings.h"

#include <algorithm>

namespace {

// A ']' closes a set unless another follows it, which makes it a member.
bool ClosesSet(std::string_view rest)
{
    return rest.starts_with(']') && !rest.starts_with("]]");
}

// `filter` starts after the '['; on a match it is moved past the set.
bool MatchSet(std::string_view& filter, signed char c)
{
    bool found = false;
    while (!found && !filter.empty() && !ClosesSet(filter)) {
        const bool isRange = filter.size() >= 3 && filter[1] == '-' && !ClosesSet(filter.substr(2));
        const auto first = static_cast<signed char>(filter[0]);
        const auto last = isRange ? static_cast<signed char>(filter[2]) : first;
        found = c >= first && c <= last;
        filter.remove_prefix(isRange ? 3 : 1);
    }
    while (!filter.empty() && !ClosesSet(filter)) {
        filter.remove_prefix(1);
    }
    filter.remove_prefix(filter.empty() ? 0 : 1);
    return found;
}

// `filter` starts after the '*'. Both texts are moved past the first occurrence of the literal run.
bool MatchRun(std::string_view& filter, std::string_view& name)
{
    const std::string_view run = filter.substr(0, filter.find_first_of("*?"));
    const size_t position = name.find(run);
    if (position == std::string_view::npos) {
        return false;
    }
    filter.remove_prefix(run.size());
    name.remove_prefix(position + run.size());
    return true;
}

bool Matches(std::string_view filter, std::string_view name)
{
    while (!filter.empty()) {
        const char symbol = filter.front();
        filter.remove_prefix(1);
        if (symbol == '*') {
            if (!MatchRun(filter, name)) {
                return false;
            }
        } else if (symbol == '?') {
            name.remove_prefix(name.empty() ? 0 : 1);
        } else if (symbol != '[' || !filter.starts_with('[')) {
            if (name.empty() || !(symbol == '[' ? MatchSet(filter, name.front()) : symbol == name.front())) {
                return false;
            }
            name.remove_prefix(1);
        }
    }
    return true;
}

} // namespace

bool Com_Filter(std::string_view filter, std::string_view name, bool caseSensitive)
{
    return caseSensitive ? Matches(filter, name) : Matches(Str::ToUpper(filter), Str::ToUpper(name));
}
