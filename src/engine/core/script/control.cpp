// The commands with which a script prints, runs a cvar's text and makes decisions.
#include "core/command/command.h"
#include "core/command/internal.h"
#include "core/cvar/flags.h"
#include "core/cvar/registry.h"
#include "core/log/log.h"

#include <optional>

namespace Cmd {
namespace {

// Runs a cvar's value as commands, right after the running command. Unlike a value that runs as whoever runs it, one
// that a package, a module, the remote console or a server set runs as its setter's, as their aliases do: a package
// would otherwise have its value run with the rights of the player's command that runs it. A value that the player
// set runs as its runner's, so that a package that runs it gains no right. A secret is no one's text to run but the
// player's hand's: as a command line it would go to the server, or into a warning.
void RunValue(std::string_view name)
{
    if ((Cvar::GetFlags(name).value_or(0) & Cvar::SECRET) && !RunningPlayerCommand()) {
        if (MayNotice()) {
            Log::Warn("Not running the secret %s as commands for %s", ShownText(name),
                      DescribeOwner(RunningCommandOwner()));
        }
        return;
    }
    const std::string value = Cvar::GetValue(name);
    if (const CommandOwner setter = Cvar::SetterOf(name); setter.Foreign()) {
        ExecuteForeignTextAfter(value, setter);
    } else {
        GetEnvironment().ExecuteAfter(value, true);
    }
}

class EchoCmd : public StaticCmd {
public:
    EchoCmd() : StaticCmd("echo", BASE, "prints to the console") {}

    void Run(const Args& args) const override { Print(args.Argc() > 1 ? args.ConcatArgs(1) + " " : ""); }
};

class VstrCmd : public StaticCmd {
public:
    VstrCmd() : StaticCmd("vstr", BASE, "executes a variable command") {}

    void Run(const Args& args) const override
    {
        if (args.Argc() != 2) {
            PrintUsage(args, "<variablename>", "executes a variable command");
            return;
        }
        RunValue(args.Argv(1));
    }

    CompletionResult Complete(int argNum, const Args&, std::string_view prefix) const override
    {
        return argNum == 1 ? Cvar::Complete(prefix) : CompletionResult{};
    }
};

// None for a relation that is not one between texts.
std::optional<bool> CompareTexts(std::string_view left, std::string_view relation, std::string_view right)
{
    if (relation == "eq" || relation == "ne") {
        return (left == right) == (relation == "eq");
    }
    if (relation == "in" || relation == "!in") {
        return (right.find(left) != std::string_view::npos) == (relation == "in");
    }
    return std::nullopt;
}

std::optional<bool> CompareIntegers(int left, std::string_view relation, int right)
{
    const std::pair<std::string_view, bool> outcomes[] = {
        {"=", left == right},  {"==", left == right}, {"!=", left != right}, {"≠", left != right},
        {"<", left < right},   {"<=", left <= right}, {"≤", left <= right},  {">", left > right},
        {">=", left >= right}, {"≥", left >= right},
    };
    for (const auto& [name, outcome] : outcomes) {
        if (name == relation) {
            return outcome;
        }
    }
    return std::nullopt;
}

class IfCmd : public StaticCmd {
public:
    IfCmd() : StaticCmd("if", BASE, "conditionally execute commands") {}

    void Run(const Args& args) const override
    {
        const bool wellFormed = args.Argc() == THEN + 1 || args.Argc() == ELSE + 1;
        const std::optional<bool> holds =
            wellFormed ? Evaluate(args.Argv(1), args.Argv(2), args.Argv(3)) : std::nullopt;
        if (!holds) {
            PrintUsage(args, "if <number|string> <relation> <number|string> <cmdthen> (<cmdelse>)",
                       "compares two numbers or two strings and executes <cmdthen> if true, <cmdelse> if false\n");
            Print("-- commands are cvar names unless prefixed with / or \\");
            return;
        }
        const std::string& chosen = args.Argv(*holds ? THEN : ELSE);
        if (chosen.starts_with('/') || chosen.starts_with('\\')) {
            GetEnvironment().ExecuteAfter(chosen.substr(1), true);
        } else {
            RunValue(chosen);
        }
    }

    CompletionResult Complete(int argNum, const Args&, std::string_view prefix) const override
    {
        return argNum == THEN || argNum == ELSE ? Cvar::Complete(prefix) : CompletionResult{};
    }

private:
    static constexpr int THEN = 4;
    static constexpr int ELSE = 5;

    static std::optional<bool> Evaluate(std::string_view left, std::string_view relation, std::string_view right)
    {
        if (const std::optional<bool> holds = CompareTexts(left, relation, right)) {
            return holds;
        }
        const std::optional<int> a = Str::ParseInt(left);
        const std::optional<int> b = Str::ParseInt(right);
        if (!a || !b) {
            return std::nullopt;
        }
        const std::optional<bool> holds = CompareIntegers(*a, relation, *b);
        if (!holds) {
            Print("invalid relation operator in if command. valid relation operators are = != ≠ < > ≥ >= ≤ <= eq ne in "
                  "!in");
        }
        return holds;
    }
};

const EchoCmd echoCmd;
const VstrCmd vstrCmd;
const IfCmd ifCmd;

} // namespace
} // namespace Cmd
