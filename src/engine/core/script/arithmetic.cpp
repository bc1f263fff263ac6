// The commands that compute a cvar's new value.
#include "core/command/command.h"
#include "core/cvar/cvar.h"
#include "core/cvar/flags.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>

namespace Cmd {
namespace {

// Completes cvar names in its leading arguments.
class CvarWriterCmd : public StaticCmd {
public:
    CvarWriterCmd(std::string_view name, std::string description, int lastCvarArgument)
        : StaticCmd(name, BASE, std::move(description)), lastCvarArgument(lastCvarArgument)
    {
    }

    CompletionResult Complete(int argNum, const Args&, std::string_view prefix) const override
    {
        // Argument 0 is the command's own name. concat passes INT_MAX, so all its arguments
        // complete as cvars; toggle passes 2, since a leading + or - moves the name there.
        return argNum <= lastCvarArgument ? Cvar::Complete(prefix) : CompletionResult{};
    }

private:
    int lastCvarArgument;
};

class RandomCmd : public CvarWriterCmd {
public:
    RandomCmd() : CvarWriterCmd("random", "sets a variable to a random integer", 1) {}

    void Run(const Args& args) const override
    {
        const std::optional<int> min = Str::ParseInt(args.Argv(2));
        const std::optional<int> max = Str::ParseInt(args.Argv(3));
        // An empty range would break the distribution's precondition; requiring min below max also
        // keeps max - 1 from overflowing.
        if (args.Argc() != 4 || !min || !max || *min >= *max) {
            PrintUsage(args, "<variableToSet> <minNumber> <maxNumber>",
                       "sets a variable to a random integer between minNumber and maxNumber");
            return;
        }
        static std::mt19937 generator(std::random_device{}());
        // The distribution includes both its bounds, so max itself is never drawn: "random x 1 4"
        // gives 1, 2 or 3.
        Cvar::SetValue(args.Argv(1), std::to_string(std::uniform_int_distribution<int>(*min, *max - 1)(generator)));
    }
};

class ConcatCmd : public CvarWriterCmd {
public:
    ConcatCmd() : CvarWriterCmd("concat", "concatenates variables", INT_MAX) {}

    void Run(const Args& args) const override
    {
        if (args.Argc() < 3) {
            PrintUsage(args, "<variableToSet> <variable1> … <variableN>",
                       "concatenates variable1 to variableN and sets the result to variableToSet");
            return;
        }
        // Gathered in full before the target is written, so the target may be its own source: with
        // a = x and b = y, "concat a a b" sets a to xy. Refusing a secret leaves the target
        // unchanged.
        std::string value;
        for (const std::string& name : args.From(2)) {
            // Unlike a copy of any cvar, a secret's goes nowhere but at the player's hand: in another cvar anyone
            // could read it, or send it to the server as user info.
            if ((Cvar::GetFlags(name).value_or(0) & Cvar::SECRET) && !RunningPlayerCommand()) {
                if (MayNotice()) {
                    Print("Not reading the secret %s for %s", ShownText(name), DescribeOwner(RunningCommandOwner()));
                }
                return;
            }
            value += Cvar::GetValue(name);
        }
        Cvar::SetValue(args.Argv(1), value);
    }
};

// Run writes the cvar only when Evaluate gives a number, so wrong usage, a malformed number or a
// zero divisor leaves it unchanged.
class MathCmd : public CvarWriterCmd {
public:
    MathCmd() : CvarWriterCmd("math", "does math and sets the result to a variable", 1) {}

    void Run(const Args& args) const override
    {
        if (const std::optional<float> result = Evaluate(args)) {
            // %f writes six decimals, so 3 is stored as 3.000000.
            Cvar::SetValue(args.Argv(1), Str::Format("%f", *result));
        }
    }

private:
    // Each of these has said why when it gives no number.

    static std::optional<float> Evaluate(const Args& args)
    {
        const float current = Str::ToFloat(Cvar::GetValue(args.Argv(1)));
        if (args.Argc() == 3 && (args.Argv(2) == "++" || args.Argv(2) == "--")) {
            return args.Argv(2) == "++" ? current + 1 : current - 1;
        }
        if (args.Argc() != 4 && args.Argc() != 6) {
            return ShowUsage(args);
        }
        // "math x * 2" takes the cvar's value as its left operand; "math x = 3 * 4" reads it from
        // argument 3 and ignores the old value.
        const std::optional<float> a = args.Argc() == 4 ? current : ParseFloat(args.Argv(3));
        // The operator and right operand are indexed from the end to suit both forms: arguments 2
        // and 3 of four, 4 and 5 of six. After a bad left operand the right one is not parsed.
        const std::optional<float> b = a ? ParseFloat(args.Argv(args.Argc() - 1)) : std::nullopt;
        return b ? Apply(args, *a, args.Argv(args.Argc() - 2), *b) : std::nullopt;
    }

    static std::optional<float> Apply(const Args& args, float a, std::string_view operation, float b)
    {
        if (operation == "+" || operation == "-") {
            return operation == "+" ? a + b : a - b;
        }
        if (operation == "*" || operation == "×") {
            return a * b;
        }
        if (operation != "/" && operation != "÷") {
            return ShowUsage(args);
        }
        // Float division by zero would yield an infinity or NaN, which Run would then store as
        // text.
        if (b == 0) {
            Print("Error: Cannot divide by 0!");
            return std::nullopt;
        }
        return a / b;
    }

    static std::optional<float> ParseFloat(std::string_view text)
    {
        const std::optional<float> number = Str::ParseFloat(text);
        if (!number) {
            if (MayNotice()) {
                Print("Invalid number format: %s", ShownText(text));
            }
        }
        return number;
    }

    static std::nullopt_t ShowUsage(const Args& args)
    {
        PrintUsage(args, "<variableToSet> = <number> <operator> <number>");
        PrintUsage(args, "<variableToSet> <operator> <number>");
        PrintUsage(args, "<variableToSet> (++|--)");
        Print("valid operators: + - × * ÷ /");
        return std::nullopt;
    }
};

class ToggleCmd : public CvarWriterCmd {
public:
    ToggleCmd() : CvarWriterCmd("toggle", "toggles a cvar between different values", 2) {}

    void Run(const Args& args) const override
    {
        const int nameIndex = args.Argv(1) == "+" || args.Argv(1) == "-" ? 2 : 1;
        if (args.Argc() <= nameIndex) {
            PrintUsage(args, "[+|-] <variable> [<value>…]");
            return;
        }
        const std::string& name = args.Argv(nameIndex);
        Cvar::SetValue(name, Next(Cvar::GetValue(name), args.From(nameIndex + 1), args.Argv(1) == "-" ? -1 : 1));
    }

private:
    static std::string Next(const std::string& current, const Args& values, int direction)
    {
        const int count = values.Argc();
        if (count == 0) {
            // With no list the cvar flips as a boolean, whatever the direction; text that doesn't
            // parse as one counts as false and becomes 1.
            return Cvar::ValueTraits<bool>::ParseCvarValue(current).value_or(false) ? "0" : "1";
        }
        const int position = static_cast<int>(std::find(values.begin(), values.end(), current) - values.begin());
        // A value not in the list goes to the first entry, in either direction. Adding count keeps
        // the left side of % from being negative: back from position 0 of 3 is (0 - 1 + 3) % 3 =
        // 2, the last.
        return values.Argv(position == count ? 0 : (position + direction + count) % count);
    }
};

class CycleCmd : public CvarWriterCmd {
public:
    CycleCmd() : CvarWriterCmd("cycle", "cycles a cvar through numbers", 1) {}

    void Run(const Args& args) const override
    {
        const std::optional<int> current = Str::ParseInt(Cvar::GetValue(args.Argv(1)));
        const std::optional<int> start = Str::ParseInt(args.Argv(2));
        const std::optional<int> end = Str::ParseInt(args.Argv(3));
        if (args.Argc() > 5 || !current || !start || !end) {
            PrintUsage(args, "<variable> <start> <end> [<step>]");
            return;
        }
        const int step = Str::ParseInt(args.Argv(4)).value_or(1);
        Cvar::SetValue(args.Argv(1), std::to_string(Next(*current, *start, *end, step)));
    }

private:
    // Works in 64 bits, as end - start and the sums can exceed an int.
    static int64_t Next(int64_t current, int64_t start, int64_t end, int64_t step)
    {
        const int64_t distance = std::abs(end - start);
        const int64_t direction = start <= end ? 1 : -1;
        // A step longer than the range becomes 1, so a value inside the range needs at most one
        // wrap.
        const int64_t next = current + direction * (distance < step ? 1 : step);
        // Both ends belong to the cycle, so it wraps by distance + 1. From 1 to 5 by 2, 4 goes to
        // 6 and wraps to 1; from 5 down to 1 by 2, 2 goes to 0 and wraps to 5.
        return (next - end) * direction > 0 ? next - direction * (distance + 1) : next;
    }
};

const RandomCmd randomCmd;
const ConcatCmd concatCmd;
const MathCmd mathCmd;
const ToggleCmd toggleCmd;
const CycleCmd cycleCmd;

} // namespace
} // namespace Cmd
