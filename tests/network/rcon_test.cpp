// The cipher of encrypted remote-console commands.
#include "core/text/format.h"
#include "network/rcon.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(RconCipher, GivesBackOnlyWhatTheRightKeyEncrypted)
{
    EXPECT_EQ(Rcon::Decrypt(Rcon::Encrypt("echo héllo", "secret"), "secret"), "echo héllo");
    EXPECT_EQ(Rcon::Decrypt("", "secret"), "");
    EXPECT_EQ(Rcon::Decrypt(std::string(15, 'x'), "secret"), std::nullopt);

    // Padded text that is not UTF-8 is what a wrong key gives; the engine itself never sends it.
    EXPECT_EQ(Rcon::Decrypt(Rcon::Encrypt("echo \xff", "secret"), "secret"), std::nullopt);
    EXPECT_EQ(Rcon::Decrypt(Rcon::Encrypt("echo a\0b"s, "secret"), "secret"), std::nullopt);

    // About 16 of these pass the padding check alone.
    int accepted = 0;
    for (int guess = 0; guess < 4096; guess++) {
        accepted += Rcon::Decrypt(Rcon::Encrypt("echo hello", Str::Format("guess%d", guess)), "secret").has_value();
    }
    EXPECT_EQ(accepted, 0);
}
