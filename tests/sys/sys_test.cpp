// The command line and the terminal's colours.
#include "support/log_capture.h"
#include "sys/ansi_color.h"
#include "sys/command_line.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string_view>;

// The second -set wins, and its value may begin with a plus. From "+say" on, -resetconfig is only
// an argument, a word with a space gets quotes, and the next plus begins a new line.
TEST(CommandLine, OptionsEndAtTheFirstCommand)
{
    const Support::LogCapture log;
    const Sys::cmdlineArgs_t args = Sys::ParseCommandLine(
        Words{"-set", "a", "1", "-bogus", "-set", "a", "+2", "+say a;", "b c", "-resetconfig", "+quit", "-psn_1"});
    EXPECT_EQ(args.cvars.at("a"), "+2");
    EXPECT_EQ(args.commands, "say a; \"b c\" -resetconfig\nquit");
    EXPECT_FALSE(args.resetConfig);
    EXPECT_EQ(log.Text(), "^3Warn: Ignoring unrecognized parameter \"-bogus\"\n");

    // With one word after it, -set lacks a value and does not swallow the option that follows.
    EXPECT_TRUE(Sys::ParseCommandLine(Words{"-set", "-resetconfig"}).resetConfig);
}

TEST(CommandLine, NothingAfterAConnectAddressIsObeyed)
{
    const Sys::cmdlineArgs_t args = Sys::ParseCommandLine(Words{"-CONNECT", "host", "+quit"});
    EXPECT_EQ(args.uri, "host");
    EXPECT_EQ(args.commands, "");
}

TEST(CommandLine, PasswordsAreNotLogged)
{
    // A name that contains "password" in either case hides its values, also inside one quoted
    // word. In a connect address, everything up to the last @ is hidden, while the a@b of an echo
    // stays.
    const std::pair<Words, std::string_view> cases[] = {
        {{"-set", "g_PassWord", "+x", "-set", "a", "b"}, " -set g_PassWord *** -set a b"},
        {{"+set", "password", "x", "y", "+password", "x", "+echo", "z"},
         " +set password *** *** +password *** +echo z"},
        {{"+seta rcon.client.password x"}, " +seta rcon.client.password ***"},
        {{"+echo a;password x", "+set \"password\" x"}, " +echo a;password *** +set \"password\" ***"},
        {{"-connect", "x@y@host"}, " -connect ***@host"},
        {{"+connect", "-4", "x@host", "+echo", "a@b"}, " +connect -4 ***@host +echo a@b"},
    };
    for (const auto& [words, logged] : cases) {
        EXPECT_EQ(Sys::CommandLineForLog(words), logged);
    }
}

TEST(AnsiColors, AreTheNearestOfSixteen)
{
    // The second number is the intensity, 1 for bright and 22 for normal, which makes sixteen
    // colours out of eight.
    const std::pair<const char*, const char*> cases[] = {
        {"^3", "33;22"}, {"^7", "37;1"},  {"^0", "30;22"}, {"^9", "30;1"},
        {"^6", "35;22"}, {"^8", "31;22"}, {"^G", "37;1"},  {"^*", "0"},
    };
    for (const auto& [code, parameters] : cases) {
        EXPECT_EQ(Color::ToAnsi(code), Str::Format("\x1b[%sm", parameters)) << code;
    }
    // A doubled caret prints as one, and the colours are reset before the line end.
    EXPECT_EQ(Color::ToAnsi("a^^\n"), "a^\x1b[0;49;37m\n");
}

} // namespace
