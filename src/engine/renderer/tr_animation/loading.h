// What the loaders of models and animations share.
#pragma once

#include "core/text/format.h"
#include "renderer/tr_common/globals/globals.h"

#include <algorithm>

// Thrown by a loader that refuses its file. The registry logs the message, if there is one, as a warning.
struct BadModelFile {
    std::string message;
};

template <typename... Args>
void RequireOfModel(bool condition, std::string_view format, const Args&... args)
{
    if (!condition) {
        throw BadModelFile{Str::Format(format, args...)};
    }
}

template <typename Range>
auto R_HunkCopy(const Range& source)
{
    const auto copy = R_HunkArray<typename Range::value_type>(source.size());
    std::copy(source.begin(), source.end(), copy.begin());
    return copy;
}

// With a terminator.
inline const char* R_HunkText(std::string_view text)
{
    const std::span<char> copy = R_HunkArray<char>(text.size() + 1);
    text.copy(copy.data(), text.size());
    return copy.data();
}
