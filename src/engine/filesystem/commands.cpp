// Console commands that inspect the file system.

#include "core/command/command.h"
#include "filesystem/completion.h"
#include "filesystem/home_path.h"
#include "filesystem/pak_path.h"
#include "filesystem/roots.h"

namespace {

// Answers three console queries from the file system's shared state: which loaded package holds a
// file, which paths are searched, and what a directory holds. Each command is a constant object at
// the end of the file, whose constructor hands its name and help text to StaticCmd. The commands
// change nothing; they read the home path and the loaded packages as they are when the command
// runs.
class WhichCmd final : public Cmd::StaticCmd {
public:
    WhichCmd() : StaticCmd("which", Cmd::SYSTEM, "shows which pak a file is in") {}

    void Run(const Cmd::Args& args) const override
    {
        if (args.Argc() != 2) {
            PrintUsage(args, "<file>");
            return;
        }
        const std::string& file = args.Argv(1);
        if (const FS::LoadedPakInfo* pak = FS::PakPath::LocateFile(file)) {
            Print("File \"%s\" found in \"%s\"", file, pak->path);
        } else {
            Print("File not found: \"%s\"", file);
        }
    }

    Cmd::CompletionResult Complete(int argNum, const Cmd::Args&, std::string_view prefix) const override
    {
        // An empty root and extension admit every packaged file, and directories are offered so
        // that deeper names can be typed step by step. Later arguments get no candidates.
        return argNum == 1 ? FS::PakPath::CompleteFilename(prefix, "", "", true, false) : Cmd::CompletionResult();
    }
};

class ListPathsCmd final : public Cmd::StaticCmd {
public:
    ListPathsCmd() : StaticCmd("listPaths", Cmd::SYSTEM, "list filesystem search paths") {}

    void Run(const Cmd::Args&) const override
    {
        Print("Home path: %s", FS::homePath);
        for (const FS::LoadedPakInfo& pak : FS::PakPath::loadedPaks) {
            Print("Loaded pak: %s", pak.path);
        }
    }
};

class DirCmd final : public Cmd::StaticCmd {
public:
    DirCmd() : StaticCmd("dir", Cmd::SYSTEM, "list all files in a given directory with the option to pass a filter") {}

    void Run(const Cmd::Args& args) const override
    {
        // The count includes the command's own name, so a path alone makes 2 and a path with a
        // filter 3.
        if (args.Argc() != 2 && args.Argc() != 3) {
            PrintUsage(args, "<path> [filter]");
            return;
        }
        Print("In Paks:");
        Print("--------");
        PrintListing(args, FS::PakPath::ListFiles);

        Print("\n");
        Print("In Homepath");
        Print("-----------");
        PrintListing(args, FS::HomePath::ListFiles);
    }

private:
    // The error argument has to be passed explicitly below, because a default argument is lost
    // when a function is passed as a value.
    template <typename ListFiles>
    static void PrintListing(const Cmd::Args& args, ListFiles listFiles)
    {
        const bool filtered = args.Argc() == 3;
        // Each listing catches its own failure, so a directory that the packages lack is still
        // looked up in the home path.
        try {
            for (const std::string& name : listFiles(args.Argv(1), FS::throw_err)) {
                if (!filtered || Com_Filter(args.Argv(2), name, false)) {
                    Print(name);
                }
            }
        } catch (const std::system_error&) {
            Print("^1ERROR^*: Path does not exist");
        }
    }
};

const WhichCmd whichCmd;
const ListPathsCmd listPathsCmd;
const DirCmd dirCmd;

} // namespace
