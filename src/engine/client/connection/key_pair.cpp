// The player's RSA key pair: its file, and the proof of owning it.
#include "client/connection/key_pair.h"

#include "client/connection/reliable.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/random.h"
#include "core/scope_guard.h"
#include "core/text/c_strings.h"
#include "filesystem/home_path.h"

#include <gmp.h>
#include <nettle/bignum.h>
#include <nettle/buffer.h>
#include <nettle/rsa.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <system_error>

namespace {

constexpr const char* KEY_FILE_NAME = "pubkey";
constexpr unsigned KEY_BITS = 2048;
constexpr unsigned PUBLIC_EXPONENT = 65537;
constexpr int HEXADECIMAL = 16;

struct KeyPair {
    rsa_public_key public_key;
    rsa_private_key private_key;

    KeyPair()
    {
        rsa_public_key_init(&public_key);
        rsa_private_key_init(&private_key);
    }
    KeyPair(const KeyPair&) = delete;
    KeyPair& operator=(const KeyPair&) = delete;
    ~KeyPair()
    {
        rsa_public_key_clear(&public_key);
        rsa_private_key_clear(&private_key);
    }
};

std::optional<KeyPair> keys;

struct BigNumber {
    mpz_t value;

    BigNumber() { mpz_init(value); }
    BigNumber(const BigNumber&) = delete;
    BigNumber& operator=(const BigNumber&) = delete;
    ~BigNumber() { mpz_clear(value); }
};

std::string ToHexadecimal(const mpz_t number)
{
    // With room for a sign and the terminator.
    std::string text(mpz_sizeinbase(number, HEXADECIMAL) + 2, '\0');
    return mpz_get_str(text.data(), HEXADECIMAL, number);
}

// From the home path only: a package must not be able to supply the player's identity.
std::string ReadKeyFile()
{
    if (!FS::HomePath::FileExists(KEY_FILE_NAME)) {
        return "";
    }
    try {
        return FS::HomePath::OpenMode(KEY_FILE_NAME, FS::openMode_t::MODE_READ).ReadAll();
    } catch (const std::system_error& error) {
        Log::Warn("Couldn't read %s: %s", KEY_FILE_NAME, error.code().message());
        return "";
    }
}

// Through a temporary file: whenever the process ends, the key file is either the old one or the new one. A failed
// write leaves no temporary file behind. The temporary file is made anew, so the mask alone keeps it the player's, and
// a link left at its name is replaced rather than given the private key.
std::error_code WriteKeyFile(const char* fileName, const nettle_buffer& contents)
{
    const mode_t oldMask = umask(S_IRWXG | S_IRWXO);
    const Util::ScopeGuard restoreMask([oldMask] { umask(oldMask); });
    const std::string temporary = std::string(fileName).append(FS::TEMP_SUFFIX);
    try {
        FS::File file = FS::HomePath::CreateExclusive(temporary);
        file.Write(contents.contents, contents.size);
        file.Close();
        FS::HomePath::MoveFile(fileName, temporary);
        return {};
    } catch (const std::system_error& error) {
        std::error_code ignored;
        FS::HomePath::DeleteFile(temporary, ignored);
        return error.code();
    }
}

bool IsFullDisk(std::error_code error)
{
    return error == std::errc::no_space_on_device || error == std::error_code(EDQUOT, std::generic_category());
}

// The plaintext as a hexadecimal number. The decryption is blinded, since any server may time it.
std::optional<std::string> Decrypt(const std::string& ciphertext)
{
    BigNumber number;
    if (mpz_set_str(number.value, ciphertext.c_str(), HEXADECIMAL) != 0 || mpz_sgn(number.value) < 0 ||
        mpz_cmp(number.value, keys->public_key.n) >= 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> plaintext(keys->public_key.size);
    size_t length = plaintext.size();
    if (!rsa_decrypt_tr(&keys->public_key, &keys->private_key, nullptr, mvnettle_random, &length, plaintext.data(),
                        number.value)) {
        return std::nullopt;
    }
    nettle_mpz_set_str_256_u(number.value, length, plaintext.data());
    return ToHexadecimal(number.value);
}

} // namespace

void CL_LoadRSAKeys()
{
    Log::Notice("Loading RSA keys from %s", KEY_FILE_NAME);
    constexpr unsigned ANY_KEY_SIZE = 0;
    const std::string stored = ReadKeyFile();
    keys.emplace();
    if (stored.empty()) {
        Log::Notice("^2%s", "Halvane RSA public-key file not found, regenerating\n");
    } else if (rsa_keypair_from_sexp(&keys->public_key, &keys->private_key, ANY_KEY_SIZE, stored.size(),
                                     reinterpret_cast<const uint8_t*>(stored.data()))) {
        Log::Notice("Halvane RSA public-key found.");
        return;
    } else {
        Log::Notice("^1%s", "Invalid RSA keypair in file, regenerating");
    }
    CL_GenerateRSAKeys(KEY_FILE_NAME);
}

void CL_GenerateRSAKeys(const char* fileName)
{
    constexpr unsigned EXPONENT_IS_GIVEN = 0;
    keys.emplace();
    mpz_set_ui(keys->public_key.e, PUBLIC_EXPONENT);
    if (!rsa_generate_keypair(&keys->public_key, &keys->private_key, nullptr, mvnettle_random, nullptr, nullptr,
                              KEY_BITS, EXPONENT_IS_GIVEN)) {
        Sys::Error("Error generating RSA keypair");
    }

    nettle_buffer contents;
    nettle_buffer_init(&contents);
    const Util::ScopeGuard release([&] { nettle_buffer_clear(&contents); });
    if (!rsa_keypair_to_sexp(&contents, nullptr, &keys->public_key, &keys->private_key)) {
        Sys::Error("Error converting RSA keypair to sexp");
    }

    Log::Notice("^5Regenerating RSA keypair; writing to %s\n", fileName);
    const std::error_code error = WriteKeyFile(fileName, contents);
    // A disk that another program filled must not keep a first start from the game, so the pair then serves this run
    // only, where a file that cannot be written at all is fatal.
    if (error && IsFullDisk(error)) {
        Log::Warn("Could not write the RSA keypair to %s: %s. It serves this run only: the next start makes another, "
                  "and servers will not know the player by this one",
                  fileName, error.message());
        return;
    }
    if (error) {
        Sys::Error("Halvane could not open %s for writing the RSA keypair", fileName);
    }
    Log::Notice("Halvane RSA keys generated");
}

void CL_ClearRSAKeys()
{
    keys.reset();
}

std::string CL_PublicKeyText()
{
    return ToHexadecimal(keys->public_key.n);
}

void CL_AnswerKeyChallenge(const Cmd::Args& args)
{
    if (args.Argc() < 2) {
        Log::Notice("^3Server sent a pubkey_decrypt command, but sent nothing to decrypt!\n");
        return;
    }
    if (const std::optional<std::string> plaintext = Decrypt(args.Argv(1))) {
        // A cut answer would be a wrong one.
        if (const std::string answer = "pubkey_identify " + *plaintext; answer.size() < MAX_STRING_CHARS) {
            CL_AddReliableCommand(answer);
        }
    }
}
