// Aliases: names that stand for command text. They are not saved.
#include "core/command/command.h"
#include "core/command/internal.h"
#include "core/cvar/registry.h"

#include <algorithm>
#include <map>

namespace Cmd {
namespace {

struct aliasRecord_t {
    std::string command;
    int lastRun;
};

std::map<std::string, aliasRecord_t, Str::ILess> aliases;

// A run lasts until all that its first alias queued has run. No alias runs twice in it, which ends any recursion.
int aliasRun = 0;
bool inAliasRun = false;

class AliasProxy : public CmdBase {
public:
    AliasProxy() : CmdBase(ALIAS) {}

    void Run(const Args& args) const override
    {
        const std::string& name = args.Argv(0);
        const auto found = aliases.find(name);
        if (found == aliases.end()) {
            Print("alias %s doesn't exist", name);
            return;
        }
        if (!std::exchange(inAliasRun, true)) {
            aliasRun++;
            CallAfterFollowUps([] { inAliasRun = false; });
        }
        if (std::exchange(found->second.lastRun, aliasRun) == aliasRun) {
            Print("recursive alias call at alias %s", name);
            return;
        }
        GetEnvironment().ExecuteAfter(found->second.command + " " + args.EscapedArgs(1), true);
    }

    // So that "unalias" cannot remove the command that has the name now.
    void OnNameTakenBack(std::string_view name) const override { aliases.erase(std::string(name)); }
};

const AliasProxy aliasProxy;

CompletionResult CompleteAliasName(std::string_view prefix)
{
    CompletionResult candidates;
    for (const auto& [name, record] : aliases) {
        AddToCompletion(candidates, prefix, {{name, ""}});
    }
    return candidates;
}

class AliasCmd : public StaticCmd {
public:
    AliasCmd() : StaticCmd("alias", BASE, "creates or view an alias") {}

    void Run(const Args& args) const override
    {
        if (args.Argc() < 2) {
            PrintUsage(args, "<name>", "show an alias");
            PrintUsage(args, "<name> <exec>", "create an alias");
        } else if (args.Argc() == 2) {
            Show(args.Argv(1));
        } else {
            Define(args.Argv(1), args.ConcatArgs(2));
        }
    }

    CompletionResult Complete(int argNum, const Args& args, std::string_view prefix) const override
    {
        return argNum == 1 ? CompleteAliasName(prefix) : CompleteArgument(args.From(2), argNum - 2);
    }

private:
    static void Show(const std::string& name)
    {
        if (const auto found = aliases.find(name); found != aliases.end()) {
            Print("%s ⇒ %s", name, found->second.command);
        } else {
            Print("Alias %s does not exist", name);
        }
    }

    static void Define(const std::string& name, std::string command)
    {
        if (const auto found = aliases.find(name); found != aliases.end()) {
            found->second.command = std::move(command);
        } else if (CommandExists(name)) {
            Print("Can't override a builtin function with an alias");
        } else if (!IsValidCommandName(name)) {
            Print("Invalid alias name '%s'", name);
        } else {
            aliases[name] = {std::move(command), aliasRun};
            AddCommand(name, aliasProxy, "a user-defined alias command");
            cvar_modifiedFlags |= Cvar::ARCHIVE | Cvar::ARCHIVED;
        }
    }
};

class UnaliasCmd : public StaticCmd {
public:
    UnaliasCmd() : StaticCmd("unalias", BASE, "deletes an alias") {}

    void Run(const Args& args) const override
    {
        if (args.Argc() != 2) {
            PrintUsage(args, "<name>", "delete an alias");
        } else if (aliases.erase(args.Argv(1))) {
            RemoveCommand(args.Argv(1));
        }
    }

    CompletionResult Complete(int argNum, const Args&, std::string_view prefix) const override
    {
        return argNum == 1 ? CompleteAliasName(prefix) : CompletionResult{};
    }
};

class ClearAliasesCmd : public StaticCmd {
public:
    ClearAliasesCmd() : StaticCmd("clearAliases", BASE, "deletes all the aliases") {}

    void Run(const Args&) const override
    {
        for (const auto& [name, record] : aliases) {
            RemoveCommand(name);
        }
        aliases.clear();
    }
};

class ListAliasesCmd : public StaticCmd {
public:
    ListAliasesCmd() : StaticCmd("listAliases", BASE, "lists aliases") {}

    void Run(const Args& args) const override
    {
        std::vector<std::string> names;
        size_t width = 0;
        for (const auto& [name, record] : aliases) {
            if (Str::IFind(name, args.Argv(1)) != std::string_view::npos) {
                names.push_back(name);
                width = std::max(width, name.size());
            }
        }
        for (const std::string& name : names) {
            Print("  %s%s ⇒ %s", name, std::string(width - name.size(), ' '), aliases.at(name).command);
        }
        Print("%zu aliases", names.size());
    }
};

const AliasCmd aliasCmd;
const UnaliasCmd unaliasCmd;
const ClearAliasesCmd clearAliasesCmd;
const ListAliasesCmd listAliasesCmd;

} // namespace
} // namespace Cmd
