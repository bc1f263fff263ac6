// How the renderer's listings print an amount of memory.
#pragma once

#include "core/text/format.h"

#include <cstdint>
#include <string>

// Mebibytes, cut off after two decimals: "1.50 MB".
inline std::string R_FormatMegabytes(int64_t bytes)
{
    constexpr int64_t MEBIBYTE = 1 << 20;
    return Str::Format("%d.%02d MB", bytes / MEBIBYTE, bytes % MEBIBYTE * 100 / MEBIBYTE);
}
