// Aliases: names that stand for command text. They are not saved.
#include "core/command/command.h"
#include "core/command/internal.h"
#include "core/cvar/registry.h"

#include <algorithm>
#include <map>

namespace Cmd {
namespace {

// The aliases that packages' scripts and modules' text may define together. The stand-in game defines some 40, and a
// large configuration a few hundred; unlike a table that a script fills without end, past this a new one is refused.
constexpr int MAX_FOREIGN_ALIASES = 4096;

// The text of one alias. A player's longest, a chain of binds and settings, has some 1 kB; unlike an alias that holds
// a whole script's line of megabytes, a longer one is refused, as the value of a cvar is.
constexpr size_t MAX_ALIAS_BYTES = 16 << 10;

struct aliasRecord_t {
    std::string command;
    int lastRun;
    CommandOwner owner; // of the command that defined it
};

std::map<std::string, aliasRecord_t, Str::ILess> aliases;
int foreignAliases = 0;

void Forget(std::map<std::string, aliasRecord_t, Str::ILess>::iterator alias)
{
    foreignAliases -= alias->second.owner.Foreign();
    aliases.erase(alias);
}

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
            if (MayNotice()) {
                Print("alias %s doesn't exist", ShownText(name));
            }
            return;
        }
        if (!std::exchange(inAliasRun, true)) {
            aliasRun++;
            CallAfterFollowUps([] { inAliasRun = false; });
        }
        if (std::exchange(found->second.lastRun, aliasRun) == aliasRun) {
            if (MayNotice()) {
                Print("recursive alias call at alias %s", ShownText(name));
            }
            return;
        }
        const std::string text = found->second.command + " " + args.EscapedArgs(1);
        // Unlike an alias whose text runs as whoever runs it, one that a package's script or a module's text defined
        // runs as theirs, whoever runs it: under a name that the player types or the player's files run, it would
        // otherwise have the player's rights. An alias that the player or the player's files defined runs as its
        // runner's, as before: a package that runs the player's alias, with arguments of its own, gains no right.
        if (found->second.owner.Foreign()) {
            ExecuteForeignTextAfter(text, found->second.owner);
        } else {
            GetEnvironment().ExecuteAfter(text, true);
        }
    }

    // So that "unalias" cannot remove the command that has the name now.
    void OnNameTakenBack(std::string_view name) const override
    {
        if (const auto found = aliases.find(std::string(name)); found != aliases.end()) {
            Forget(found);
        }
    }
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
            Print("Alias %s does not exist", ShownText(name));
        }
    }

    static void Define(const std::string& name, std::string command)
    {
        const CommandOwner definer = RunningCommandOwner();
        const auto found = aliases.find(name);
        if (command.size() > MAX_ALIAS_BYTES) {
            if (MayNotice()) {
                Print("Not defining the alias %s: an alias may have only %d bytes, and this one has %d",
                      ShownText(name), MAX_ALIAS_BYTES, command.size());
            }
        } else if (found != aliases.end()) {
            // Unlike any redefinition, which changes an alias whoever made it, the player's own alias is the player's
            // to change: a package would otherwise put its text under the name that the player runs.
            if (definer.Foreign() && !found->second.owner.Foreign()) {
                if (MayNotice()) {
                    Print("Not redefining the player's alias %s for %s", ShownText(name), DescribeOwner(definer));
                }
                return;
            }
            foreignAliases += definer.Foreign() - found->second.owner.Foreign();
            found->second.command = std::move(command);
            found->second.owner = definer;
        } else if (CommandExists(name)) {
            if (MayNotice()) {
                Print("Can't override a builtin function with an alias");
            }
        } else if (!IsValidCommandName(name)) {
            if (MayNotice()) {
                Print("Invalid alias name '%s'", ShownText(name));
            }
        } else if (definer.Foreign() && foreignAliases >= MAX_FOREIGN_ALIASES) {
            if (MayNotice()) {
                Print("Not defining the alias %s for %s: packages and modules may define only %d aliases",
                      ShownText(name), DescribeOwner(definer), MAX_FOREIGN_ALIASES);
            }
        } else {
            aliases[name] = {std::move(command), aliasRun, definer};
            foreignAliases += definer.Foreign();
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
            return;
        }
        const auto found = aliases.find(args.Argv(1));
        if (found == aliases.end()) {
            return;
        }
        // The player's alias is not a package's to remove, and then to define anew.
        if (RunningForeignCommand() && !found->second.owner.Foreign()) {
            if (MayNotice()) {
                Print("Not removing the player's alias %s for %s", ShownText(args.Argv(1)),
                      DescribeOwner(RunningCommandOwner()));
            }
            return;
        }
        Forget(found);
        RemoveCommand(args.Argv(1));
    }

    CompletionResult Complete(int argNum, const Args&, std::string_view prefix) const override
    {
        return argNum == 1 ? CompleteAliasName(prefix) : CompletionResult{};
    }
};

class ClearAliasesCmd : public StaticCmd {
public:
    ClearAliasesCmd() : StaticCmd("clearAliases", BASE, "deletes all the aliases") {}

    // Foreign text clears only the aliases that foreign text defined.
    void Run(const Args&) const override
    {
        const bool foreign = RunningForeignCommand();
        for (auto alias = aliases.begin(); alias != aliases.end();) {
            const auto next = std::next(alias);
            if (!foreign || alias->second.owner.Foreign()) {
                RemoveCommand(alias->first);
                Forget(alias);
            }
            alias = next;
        }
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
