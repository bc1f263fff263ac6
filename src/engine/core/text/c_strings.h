// Terminated texts in fixed buffers, for records whose layout is fixed. Elsewhere use std::string and Str::Format.
#pragma once

#include "core/text/format.h"

#include <string_view>

// Buffer sizes, terminator included.
inline constexpr int MAX_STRING_CHARS = 1024;
inline constexpr int MAX_QPATH = 64;

// Copies what fits and always terminates.
void Mv_strncpyz(char* dest, const char* src, int destSize);
void Mv_strncpyz(char* dest, std::string_view src, int destSize);

template <size_t Size>
void Mv_strncpyz(char (&dest)[Size], std::string_view src)
{
    Mv_strncpyz(dest, src, static_cast<int>(Size));
}

void Mv_strcat(char* dest, int size, const char* src);

// The first occurrence of `find`, ignoring case, or null.
const char* Mv_stristr(const char* s, const char* find);

namespace Str::detail {
void StoreFormatted(char* dest, int size, std::string_view text);
const char* StoreInRing(std::string_view text);
} // namespace Str::detail

// Formats into a buffer; a text that has to be cut gives a notice.
template <typename... Args>
void Com_sprintf(char* dest, int size, std::string_view format, const Args&... args)
{
    Str::detail::StoreFormatted(dest, size, Str::Format(format, args...));
}

// Formats into a ring of 32000 bytes; the result lasts until the writing comes round again. Main thread only.
template <typename... Args>
const char* va(std::string_view format, const Args&... args)
{
    return Str::detail::StoreInRing(Str::Format(format, args...));
}
