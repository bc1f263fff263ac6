// What the loaders of models and animations share.
#pragma once

#include "core/text/format.h"
#include "renderer/tr_common/globals/globals.h"

#include <span>
#include <string>
#include <string_view>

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

// With a terminator.
inline const char* R_HunkText(std::string_view text)
{
    const std::span<char> copy = R_HunkArray<char>(text.size() + 1);
    text.copy(copy.data(), text.size());
    return copy.data();
}
