// The player's RSA key pair, which identifies the player to servers. It is kept in "pubkey" in the home path.
#pragma once

#include "core/command/args.h"

// Generates and stores a new pair when the file is missing or bad.
void CL_LoadRSAKeys();
void CL_GenerateRSAKeys(const char* fileName);
void CL_ClearRSAKeys();

// The modulus in lower-case hexadecimal.
std::string CL_PublicKeyText();

// Handles the whole server command "pubkey_decrypt <ciphertext>": queues "pubkey_identify" if it can be decrypted.
void CL_AnswerKeyChallenge(const Cmd::Args& args);
