// Remote-console requests, and the cipher of their encrypted form, "srcon".

#pragma once

#include "network/address.h"

#include <optional>

namespace Rcon {

// The protection levels.
constexpr int UNENCRYPTED = 0;
constexpr int ENCRYPTED = 1;
constexpr int ENCRYPTED_WITH_CHALLENGE = 2;

// The first argument of "srcon" at the two encrypted levels.
constexpr std::string_view METHOD_PLAIN = "PLAIN";
constexpr std::string_view METHOD_CHALLENGE = "CHALLENGE";

struct Message {
    int32_t secure = UNENCRYPTED;
    std::string challenge;
    std::string command;
    std::string password;
    netadr_t remote;   // the other side
    std::string error; // why a received request could not be decoded

    bool Valid(std::string* invalidReason = nullptr) const;
};

// AES-256 under the SHA-256 of the password, each block by itself, padded with n bytes of value n.
std::string Encrypt(std::string_view plaintext, std::string_view password);

// None unless the result is correctly padded UTF-8 without a zero byte, which a wrong password hardly ever gives. No
// ciphertext is no plaintext.
std::optional<std::string> Decrypt(std::string_view ciphertext, std::string_view password);

std::string EncodeBase64(std::string_view bytes);
std::optional<std::string> DecodeBase64(std::string_view text);

} // namespace Rcon
