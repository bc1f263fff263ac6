// The server commands that the engine handles before the client game module sees them.
#include "client/cgame/server_commands.h"
#include "client/client_fixture.h"
#include "core/command/legacy_command.h"

namespace {

using ServerCommands = ClientTest;

// What the module would receive.
std::optional<std::string> Handle(const std::string& command)
{
    // The handler gets a copy that it may rewrite, as the last piece of a split config string
    // becomes a "cs" command. The result is empty if the handler keeps the command for itself.
    std::string text = command;
    return CL_HandleServerCommand(command, text) ? std::optional(text) : std::nullopt;
}

TEST_F(ServerCommands, SomeNeverReachTheModule)
{
    for (const char* command : {"", "popup hello", "pubkey_decrypt", "bcs0 5", "bcs1 5", "bcs2 5"}) {
        EXPECT_EQ(Handle(command), std::nullopt) << command;
    }
    // A mark to be wiped: map_restart must clear the stored user commands, which the last check
    // reads.
    cl.cmds[3].serverTime = 50;
    for (const char* command : {"print hello", "CS 5 upper", "cs 6 lower", "map_restart"}) {
        EXPECT_EQ(Handle(command), command);
    }
    // Names are compared by case. "CS" goes to the module without touching the config string,
    // while "cs" stores its value and is passed on as well.
    EXPECT_EQ(cl.configstrings[5], "");
    EXPECT_EQ(cl.configstrings[6], "lower");
    EXPECT_EQ(cl.cmds[3].serverTime, 0);
}

TEST_F(ServerCommands, ASplitConfigStringIsJoinedWhateverItsPiecesHold)
{
    // The last row ends in a backslash, which would escape a closing quote if the joined value
    // were not escaped anew.
    const std::vector<std::string> pieces[] = {
        {"plain", "plain", "plain"}, {"a b ", " \"c\" ", " d"}, {"\\key\\", "$cvar$;", "end\\"}};
    for (const std::vector<std::string>& piece : pieces) {
        EXPECT_FALSE(Handle("bcs0 7 " + Cmd_QuoteString(piece[0])));
        EXPECT_FALSE(Handle("bcs1 7 " + Cmd_QuoteString(piece[1])));
        // Only the last piece yields a command. Should it yield none, value_or gives empty
        // arguments, and the check below fails instead of an empty optional being read.
        const Cmd::Args whole(Handle("bcs2 7 " + Cmd_QuoteString(piece[2])).value_or(""));

        const std::string expected = piece[0] + piece[1] + piece[2];
        EXPECT_THAT(std::vector(whole.begin(), whole.end()), testing::ElementsAre("cs", "7", expected));
        EXPECT_EQ(cl.configstrings[7], expected);
    }
}

TEST_F(ServerCommands, DisconnectsAndMalformedConfigStringsDrop)
{
    // Leaves a split string pending for the last row, whose 200 bytes take it past
    // BIG_INFO_STRING. The drops in between must not clear it.
    Handle("bcs0 7 " + std::string(8000, 'x'));
    // A disconnect gives only the first word of its reason. A "cs" needs a value, and the indices
    // 1024 and -1 are both refused.
    const std::pair<std::string, std::string> cases[] = {
        {"disconnect", "Server disconnected"},
        {"disconnect reason ignored", "Server disconnected: reason"},
        {"cs 5", "CL_ConfigstringModified: wrong command received"},
        {"cs 1024 x", "CL_ConfigstringModified: bad index 1024"},
        {"cs -1 x", "CL_ConfigstringModified: bad index -1"},
        {"bcs1 7 " + std::string(200, 'x'), "bcs exceeded BIG_INFO_STRING"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(Support::DropMessage([&] { Handle(row.first); }), row.second);
    }
}

} // namespace
