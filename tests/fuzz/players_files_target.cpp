// Fuzzes the reader of the player's files against their run: what it finds in a file equals what the start's run of
// the file sets, and a put-back of some of its targets, run the same way, sets exactly what is put back and otherwise
// what the file's run sets.
#include "app/players_files_run.h"
#include "core/command/args.h"
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/text/strings.h"
#include "fuzz/fuzz.h"

#include <algorithm>
#include <functional>
#include <span>

namespace {

using PlayersFiles::PlayersFile;

// The first byte chooses the file and whether it is one that only packages brought; the rest is its text, up to the
// size of a large bindings file.
constexpr char BINDINGS_FILE = 1, ONLY_THROUGH_PACKAGES = 2;
constexpr size_t MAX_TEXT_BYTES = 64 << 10;

// The commands of the files, and one that prints.
constexpr std::string_view RUN_COMMANDS[] = {"set",      "seta",   "sets",      "setu", "bind",
                                             "teambind", "unbind", "unbindall", "echo"};
constexpr std::string_view SET_COMMANDS[] = {"set", "seta", "sets", "setu"};

bool IsOneOf(std::string_view name, std::span<const std::string_view> names)
{
    return std::any_of(names.begin(), names.end(), [name](std::string_view n) { return Str::IsIEqual(name, n); });
}

// Only a file of those commands and of names that no command has is run, none of which names a cvar to expand: any
// other command may do anything at all (quit, exec another file, define an alias), a reference may make a command set
// what its arguments do not name, and a command under the name of a cvar that the file creates sets it. Nor may it set
// the engine's own cvars, which may act on the test.
bool Runnable(std::string_view text)
{
    const std::vector<std::string_view> commands = Cmd::SplitCommands(text);
    std::vector<std::string> created;
    for (const std::string_view command : commands) {
        const Cmd::Args args(command);
        if (IsOneOf(args.Argv(0), SET_COMMANDS)) {
            created.push_back(args.Argv(1));
        }
    }
    return std::all_of(commands.begin(), commands.end(), [&](std::string_view command) {
        const Cmd::Args args(command);
        const std::string& name = args.Argv(0);
        if (Cmd::HasCvarReference(command) || (IsOneOf(name, SET_COMMANDS) && Cvar::IsEngineCvar(args.Argv(1)))) {
            return false;
        }
        return args.Argc() == 0 || IsOneOf(name, RUN_COMMANDS) ||
               (!Cmd::CommandExists(name) && std::none_of(created.begin(), created.end(), [&](const std::string& c) {
                   return Str::IsIEqual(c, name);
               }));
    });
}

class PlayersFilesFuzz : public PlayersFiles::PlayersFilesRun {};

TEST_F(PlayersFilesFuzz, PlayersFiles)
{
    std::mt19937 random(55);
    Fuzz::Inputs seeds;
    for (int i = 0; i < 16; i++) {
        const char kind = static_cast<char>(i % 4);
        seeds.push_back(kind + PlayersFiles::RandomPlayersFile(random, kind & BINDINGS_FILE ? PlayersFile::BINDINGS
                                                                                            : PlayersFile::SETTINGS));
    }
    Fuzz::Run(seeds, [&](std::string_view input) {
        if (input.empty() || input.size() - 1 > MAX_TEXT_BYTES || !Runnable(input.substr(1))) {
            return;
        }
        const PlayersFile file = input[0] & BINDINGS_FILE ? PlayersFile::BINDINGS : PlayersFile::SETTINGS;
        const std::string_view text = input.substr(1);
        // The same targets each time the input comes.
        std::mt19937 chooser(static_cast<uint32_t>(std::hash<std::string_view>{}(input)));
        const PackageChanges::PlayersText read = PackageChanges::ParsePlayersText(file, text);
        ExpectReadAsRun(file, text, PlayersFiles::RandomPutBack(chooser, file, read), input[0] & ONLY_THROUGH_PACKAGES);
    });
}

} // namespace
