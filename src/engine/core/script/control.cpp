// The commands with which a script prints, runs a cvar's text and makes decisions.
#include "core/command/command.h"
#include "core/cvar/registry.h"

#include <optional>

namespace Cmd {
namespace {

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
        GetEnvironment().ExecuteAfter(Cvar::GetValue(args.Argv(1)), true);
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
        const bool isCommand = chosen.starts_with('/') || chosen.starts_with('\\');
        GetEnvironment().ExecuteAfter(isCommand ? chosen.substr(1) : Cvar::GetValue(chosen), true);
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
