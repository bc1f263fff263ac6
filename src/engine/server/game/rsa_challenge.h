// A secret that only the owner of a player's key can read, with which the module checks who a player is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Keys have 2048 bits.
constexpr size_t MAX_MODULUS_DIGITS = 512;

// Numbers in lower-case hexadecimal, without leading zeros.
struct RsaChallenge {
    std::string cleartext;
    std::optional<std::string> ciphertext; // none when the modulus is not that of a usable key
};

RsaChallenge SV_MakeRsaChallenge(std::string_view modulus);
