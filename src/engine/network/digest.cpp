// Names and checksums derived from the MD5 digest.

#include "network/digest.h"

#include <array>
#include <cstring>
#include <nettle/md5.h>

namespace {

// Hashes a block with Nettle in one pass and turns the 16 digest bytes into hexadecimal text or a
// folded 32-bit number. The buffer variant appends that same text, so both spell a digest alike.
std::array<uint8_t, MD5_DIGEST_SIZE> Digest(const void* data, size_t length)
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, length, static_cast<const uint8_t*>(data));
    std::array<uint8_t, MD5_DIGEST_SIZE> digest;
    md5_digest(&context, digest.size(), digest.data());
    return digest;
}

} // namespace

std::string Com_MD5Text(std::string_view data)
{
    constexpr std::string_view DIGITS = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : Digest(data.data(), data.size())) {
        text += DIGITS[byte / 16];
        text += DIGITS[byte % 16];
    }
    return text;
}

void Com_MD5Buffer(const void* data, size_t length, char* out, size_t outSize)
{
    // Without a terminator within outSize, which includes outSize 0, nothing is written. With
    // outSize 16 and 5 characters present, 10 digits fit and the terminator lands at index 15.
    const size_t used = strnlen(out, outSize);
    if (used == outSize) {
        return;
    }
    const std::string text = Com_MD5Text({static_cast<const char*>(data), length});
    const size_t appended = text.copy(out + used, outSize - used - 1);
    out[used + appended] = '\0';
}

int32_t Com_BlockChecksum(const void* data, size_t length)
{
    const auto digest = Digest(data, length);
    uint32_t checksum = 0;
    for (size_t i = 0; i < digest.size(); i++) {
        // Bytes 0, 4, 8 and 12 meet in the lowest 8 bits; byte 5 goes to bits 8 to 15.
        checksum ^= uint32_t{digest[i]} << (i % sizeof(checksum) * 8);
    }
    return static_cast<int32_t>(checksum);
}
