// Names and checksums derived from the MD5 digest. They identify data; they do not protect it.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The digest as 32 upper-case hexadecimal digits.
std::string Com_MD5Text(std::string_view data);

// Appends those digits to the text in out, as far as outSize allows.
void Com_MD5Buffer(const void* data, size_t length, char* out, size_t outSize);

// The exclusive or of the digest's four little-endian words.
int32_t Com_BlockChecksum(const void* data, size_t length);
