// Encrypts a random number under a player's public key.
#include "server/game/rsa_challenge.h"

#include "core/random.h"
#include "core/scope_guard.h"
#include "core/text/strings.h"

#include <nettle/bignum.h>
#include <nettle/rsa.h>

#include <algorithm>
#include <array>

namespace {

// Draws a random secret and returns it twice as hexadecimal text: in the clear, and encrypted
// under the given modulus. The clear text is made even when the modulus is unusable; only the
// ciphertext is missing then.
constexpr unsigned long PUBLIC_EXPONENT = 65537;
// A 512-digit modulus has 256 bytes, of which the padding leaves 245 for the secret.
constexpr size_t PKCS1_PADDING_BYTES = 11;
constexpr int HEXADECIMAL = 16;

using Secret = std::array<uint8_t, MAX_MODULUS_DIGITS / 2 - PKCS1_PADDING_BYTES>;

// Owns one GMP number. Copying is deleted because two copies would clear the same memory.
class BigNumber {
public:
    BigNumber() { mpz_init(value); }
    BigNumber(const BigNumber&) = delete;
    ~BigNumber() { mpz_clear(value); }

    std::string Text() const
    {
        std::string text(mpz_sizeinbase(value, HEXADECIMAL) + 2, '\0'); // room for a sign and the terminator
        // Building the result from the returned pointer stops at the terminator, so the spare room
        // is not part of the text.
        return mpz_get_str(text.data(), HEXADECIMAL, value);
    }

    mpz_t value;
};

std::optional<std::string> Encrypt(const Secret& secret, std::string_view modulus)
{
    // Tested here because mpz_set_str would also take a minus sign and white space.
    if (modulus.size() > MAX_MODULUS_DIGITS ||
        std::ranges::any_of(modulus, [](char digit) { return Str::HexDigitValue(digit) < 0; })) {
        return std::nullopt;
    }
    rsa_public_key key;
    rsa_public_key_init(&key);
    const Util::ScopeGuard clearKey([&] { rsa_public_key_clear(&key); });
    mpz_set_ui(key.e, PUBLIC_EXPONENT);

    BigNumber encrypted;
    // Preparing the key computes the size that rsa_encrypt needs. A modulus of fewer than 256
    // bytes cannot hold the padded secret, so it fails here.
    if (mpz_set_str(key.n, std::string(modulus).c_str(), HEXADECIMAL) != 0 || !rsa_public_key_prepare(&key) ||
        !rsa_encrypt(&key, nullptr, mvnettle_random, secret.size(), secret.data(), encrypted.value)) {
        return std::nullopt;
    }
    return encrypted.Text();
}

} // namespace

RsaChallenge SV_MakeRsaChallenge(std::string_view modulus)
{
    Secret secret;
    mvnettle_random(nullptr, secret.size(), secret.data());
    BigNumber cleartext;
    nettle_mpz_set_str_256_u(cleartext.value, secret.size(), secret.data());
    return {cleartext.Text(), Encrypt(secret, modulus)};
}
