// What the relay module and its tests agree on.
#pragma once

#include "core/text/format.h"
#include "core/text/strings.h"

namespace Relay {

constexpr uint32_t REGION_SIZE = 512 * 1024;

inline std::string ToHex(std::span<const char> bytes)
{
    std::string text;
    for (const char byte : bytes) {
        // The leading zero keeps two digits per byte, as FromHex expects: 10 becomes "0a".
        text += Str::Format("%02x", static_cast<uint8_t>(byte));
    }
    return text;
}

inline std::string FromHex(std::string_view text)
{
    std::string bytes;
    // A last digit without a partner is dropped, so "c0f" gives one byte.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes += static_cast<char>(Str::HexDigitValue(text[i]) * 16 + Str::HexDigitValue(text[i + 1]));
    }
    return bytes;
}

} // namespace Relay
