// Script files: "exec" runs the player's own, "preset" those of the packages.
#include "core/script/exec.h"

#include "core/command/command.h"
#include "core/command/internal.h"
#include "core/log/log.h"
#include "core/storage.h"
#include "core/text/strings.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Cmd {
namespace {

// The package's default.cfg is one file deep, and an autoexec.cfg that runs files which run others some four. Beyond
// a few dozen a script runs itself, directly or not, and would go on for ever.
constexpr int MAX_SCRIPT_DEPTH = 32;

// The names in "config/" that exec refused for their size; few, as only the player puts files there.
std::vector<std::string> refusedPlayerFiles;

// The player's files whose text runs, the innermost last, each with the depth at which its commands run: a file stays
// until all that its text led to has run, and one whose end a cleared buffer never reached is passed over.
struct RunningFile {
    std::string name;
    int depth;
};
std::vector<RunningFile> runningPlayersFiles;

// What every exec of the player's files of these names reads in place of them, until the engine has written them
// again; one for each of the files that the engine writes, at most.
struct TextInPlace {
    std::string name;
    std::string text;
};
std::vector<TextInPlace> textsInPlace;

std::optional<std::string> TextInPlaceOf(std::string_view name)
{
    const auto found =
        std::ranges::find_if(textsInPlace, [name](const TextInPlace& file) { return Str::IsIEqual(file.name, name); });
    return found == textsInPlace.end() ? std::nullopt : std::optional(found->text);
}

class ExecCmd : public StaticCmd {
public:
    ExecCmd(std::string_view name, bool userScript)
        : StaticCmd(name, BASE, "executes a command file"), userScript(userScript)
    {
    }

    void Run(const Args& args) const override
    {
        if (args.Argc() < 2) {
            PrintUsage(args, "[-q|-f|-s] <filename> [<arguments>…]",
                       userScript ? "execute a user script file from config/." : "execute a script file from a pak.");
            return;
        }
        const bool hasOption = args.Argc() > 2 && args.Argv(1).size() >= 2 && args.Argv(1).starts_with('-');
        const char option = hasOption ? args.Argv(1)[1] : '\0';
        const int nameIndex = hasOption ? 2 : 1;

        // What is queued last runs first.
        QueueFile(args.Argv(nameIndex), option == 'q' || option == 's', option == 'f' || option == 's');
        GetEnvironment().ExecuteAfter(ArgumentAssignments(args.From(nameIndex + 1)), false);
    }

    CompletionResult Complete(int argNum, const Args& args, std::string_view prefix) const override
    {
        if (argNum != 1 && !(argNum == 2 && args.Argv(1).starts_with('-'))) {
            return {};
        }
        return userScript ? Storage::CompleteHomeFile(prefix, "config", ".cfg")
                          : Storage::CompletePakFile(prefix, ".cfg");
    }

private:
    void QueueFile(const std::string& name, bool quiet, bool mayFail) const
    {
        if (RunningScriptDepth() >= MAX_SCRIPT_DEPTH) {
            Log::Warn("%s '%s' refused: scripts may nest only %d deep", userScript ? "exec" : "preset", ShownText(name),
                      MAX_SCRIPT_DEPTH);
            return;
        }
        const std::string path = userScript ? "config/" + name : name;
        std::optional<std::string> inPlace = userScript ? TextInPlaceOf(name) : std::nullopt;
        std::error_code err;
        // Unlike a plain read of the whole file, a file larger than MAX_SCRIPT_SIZE is refused by its size before any
        // of it is read or inflated, with a warning whatever the options.
        if (const int64_t size = inPlace ? std::ssize(*inPlace) : Size(path, err); !err && size > MAX_SCRIPT_SIZE) {
            Refuse(name, size);
            return;
        }
        const std::string text = inPlace ? std::move(*inPlace) : err ? "" : ReadWhole(path, err);
        if (err) {
            if (!mayFail && MayNotice()) {
                Print("couldn't exec '%s'", ShownText(name));
            }
            return;
        }
        if (userScript) {
            std::erase_if(refusedPlayerFiles, [&](std::string_view refused) { return Str::IsIEqual(refused, name); });
        }
        if (!quiet && MayNotice()) {
            Print("execing '%s'", ShownText(name));
        }
        if (userScript) {
            // Queued first, so that it runs after the text and all that the text queues.
            CallAfterFollowUps([] {
                if (!runningPlayersFiles.empty()) {
                    runningPlayersFiles.pop_back();
                }
            });
            runningPlayersFiles.push_back({name, RunningScriptDepth() + 1});
        }
        ExecuteScriptAfter(text, !userScript, userScript ? NO_DOWNLOADED_PACKAGE : Storage::PakFileSource(path));
    }

    int64_t Size(const std::string& path, std::error_code& err) const
    {
        return userScript ? Storage::HomeFileSize(path, err) : Storage::PakFileSize(path, err);
    }

    std::string ReadWhole(const std::string& path, std::error_code& err) const
    {
        return userScript ? Storage::ReadHomeFile(path, err) : Storage::ReadPakFile(path, err);
    }

    void Refuse(const std::string& name, int64_t size) const
    {
        Log::Warn("%s '%s' refused: scripts may have only %d bytes, and it has %d", userScript ? "exec" : "preset",
                  ShownText(name), MAX_SCRIPT_SIZE, size);
        if (userScript) {
            MarkRefusedForItsSize(name);
        }
    }

    static std::string ArgumentAssignments(const Args& scriptArgs)
    {
        std::string text = Str::Format("set arg_all %s\n", Escape(scriptArgs.ConcatArgs(0)));
        text += Str::Format("set arg_count %d\n", scriptArgs.Argc());
        for (int i = 0; i < scriptArgs.Argc(); i++) {
            text += Str::Format("set arg_%d %s\n", i, Escape(scriptArgs.Argv(i)));
        }
        return text;
    }

    bool userScript;
};

const ExecCmd execCmd("exec", true);
const ExecCmd presetCmd("preset", false);

} // namespace

bool RefusedForItsSize(std::string_view name)
{
    return std::ranges::any_of(refusedPlayerFiles,
                               [name](std::string_view refused) { return Str::IsIEqual(refused, name); });
}

void MarkRefusedForItsSize(std::string_view name)
{
    if (!RefusedForItsSize(name)) {
        refusedPlayerFiles.emplace_back(name);
    }
}

void ReadInPlaceOfPlayersFile(std::string_view name, std::string text)
{
    ReadPlayersFileFromDisk(name);
    textsInPlace.push_back({std::string(name), std::move(text)});
}

void ReadPlayersFileFromDisk(std::string_view name)
{
    std::erase_if(textsInPlace, [name](const TextInPlace& file) { return Str::IsIEqual(file.name, name); });
}

std::string_view RunningPlayersFile()
{
    const int depth = RunningScriptDepth();
    for (auto file = runningPlayersFiles.rbegin(); file != runningPlayersFiles.rend(); ++file) {
        if (file->depth == depth) {
            return file->name;
        }
    }
    return {};
}
} // namespace Cmd
