// Remote-console requests, and the cipher of their encrypted form.

#include "network/rcon.h"

#include "core/text/utf8.h"

#include <nettle/aes.h>
#include <nettle/base64.h>
#include <nettle/sha2.h>

#include <algorithm>

namespace Rcon {
namespace {

// Checks remote-console messages and converts their text to and from the encrypted and Base64
// forms. A password is hashed into an AES key for each call, so no key is kept between calls.
// Encryption and Base64 are separate steps that callers combine, and a decoder reports bad input
// by returning no value.
uint8_t* Bytes(std::string& text)
{
    return reinterpret_cast<uint8_t*>(text.data());
}

const uint8_t* Bytes(std::string_view text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// A SHA-256 digest has the 32 bytes that an AES-256 key needs, so a password of any length fits
// without padding or cutting.
std::array<uint8_t, AES256_KEY_SIZE> DeriveKey(std::string_view password)
{
    std::array<uint8_t, SHA256_DIGEST_SIZE> key;
    sha256_ctx hash;
    sha256_init(&hash);
    sha256_update(&hash, password.size(), Bytes(password));
    sha256_digest(&hash, key.size(), key.data());
    return key;
}

// Empty for a valid message.
std::string_view FindFault(const Message& message)
{
    // A decoding error goes first, because the other fields of such a message may not have been
    // filled in.
    if (!message.error.empty()) {
        return message.error;
    }
    if (message.secure < UNENCRYPTED || message.secure > ENCRYPTED_WITH_CHALLENGE) {
        return "Unknown secure protocol";
    }
    if (message.password.empty()) {
        return "Missing password";
    }
    if (message.command.empty()) {
        return "Missing command";
    }
    // Only this level needs a challenge; at the other two an empty one is accepted.
    if (message.secure == ENCRYPTED_WITH_CHALLENGE && message.challenge.empty()) {
        return "Missing challenge";
    }
    return "";
}

} // namespace

// A valid message leaves invalidReason untouched, so callers should go by the result and not by
// the text.
bool Message::Valid(std::string* invalidReason) const
{
    const std::string_view fault = FindFault(*this);
    if (invalidReason && !fault.empty()) {
        *invalidReason = fault;
    }
    return fault.empty();
}

std::string Encrypt(std::string_view plaintext, std::string_view password)
{
    // Between 1 and 16, never 0: 5 bytes get 11 bytes of value 11, and 16 bytes get a whole
    // further block. Decrypt can thus always find the padding's length in the last byte.
    const size_t padding = AES_BLOCK_SIZE - plaintext.size() % AES_BLOCK_SIZE;
    std::string text(plaintext);
    text.append(padding, static_cast<char>(padding));

    aes256_ctx cipher;
    aes256_set_encrypt_key(&cipher, DeriveKey(password).data());
    // Works in place, and needs the whole number of blocks that the padding has ensured.
    aes256_encrypt(&cipher, text.size(), Bytes(text), Bytes(text));
    return text;
}

std::optional<std::string> Decrypt(std::string_view ciphertext, std::string_view password)
{
    if (ciphertext.size() % AES_BLOCK_SIZE != 0) {
        return std::nullopt;
    }
    // Has to precede the look at the last byte, which an empty text does not have.
    if (ciphertext.empty()) {
        return ""; // refused later, as a missing command
    }
    std::string text(ciphertext);
    aes256_ctx cipher;
    aes256_set_decrypt_key(&cipher, DeriveKey(password).data());
    aes256_decrypt(&cipher, text.size(), Bytes(text), Bytes(text));

    // The format has no signature. That the result looks like padded text is the only sign that the sender knew the
    // key.
    const size_t padding = static_cast<uint8_t>(text.back());
    // The text holds at least one block here, so a padding of up to 16 bytes cannot exceed it.
    if (padding < 1 || padding > AES_BLOCK_SIZE || !text.ends_with(std::string(padding, text.back()))) {
        return std::nullopt;
    }
    text.resize(text.size() - padding);
    // A wrong key passes the padding check once in 256 tries, but then hardly ever gives UTF-8 without a zero byte.
    if (!Str::IsValidUTF8(text) || text.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return text;
}

std::string EncodeBase64(std::string_view bytes)
{
    std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(text.data(), bytes.size(), Bytes(bytes));
    return text;
}

std::optional<std::string> DecodeBase64(std::string_view text)
{
    std::string bytes(BASE64_DECODE_LENGTH(text.size()), '\0');
    size_t length = bytes.size();
    base64_decode_ctx decoder;
    base64_decode_init(&decoder);
    // The first call fails on characters outside the alphabet, the second on input that ends in
    // the middle of a group.
    if (!base64_decode_update(&decoder, &length, Bytes(bytes), text.size(), text.data()) ||
        !base64_decode_final(&decoder)) {
        return std::nullopt;
    }
    // The buffer was sized for the longest possible result; length now holds the number of bytes
    // really decoded.
    bytes.resize(length);
    return bytes;
}

} // namespace Rcon
