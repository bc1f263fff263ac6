// The command "modcase", which picks one of several commands by the modifier keys that are held.
#include "client/input/key_state.h"
#include "core/command/command.h"
#include "core/log/log.h"

#include <algorithm>
#include <bit>

namespace Keyboard {
namespace {

// Runs one of several commands, depending on which modifier keys the key table reports as down.
// Modcase passes its arguments to ChooseCommand, which has ParseCondition turn each condition into
// two bit sets, compares these with HeldModifiers and keeps the heaviest match; Modcase then
// queues the winner as command text. The parsing helpers shorten the view they are given, so each
// continues where the previous one stopped.
struct ModifierKey {
    std::string_view name;
    unsigned bit;
    keyNum_t key;
};

// "command" and "cmd" share a bit, so a condition that names both weighs no more than one that
// names either.
constexpr ModifierKey modifierKeys[] = {
    {"shift", 0x01, K_SHIFT},     {"ctrl", 0x02, K_CTRL},       {"alt", 0x04, K_ALT},
    {"command", 0x08, K_COMMAND}, {"cmd", 0x08, K_COMMAND},     {"mode", 0x10, K_MODE},
    {"super", 0x20, K_WINDOWS},   {"compose", 0x40, K_COMPOSE}, {"menu", 0x80, K_MENU},
};

// Sets of ModifierKey::bit.
struct Condition {
    unsigned down = 0;
    unsigned up = 0;

    // For "shift, !ctrl", down is 0x01 and up is 0x02: held 0x05 (shift and alt) matches, as
    // modifiers not named are ignored, but 0x03 does not.
    bool Matches(unsigned held) const { return (held & down) == down && (held & up) == 0; }
    int Weight() const { return std::popcount(down | up); }
};

unsigned HeldModifiers()
{
    unsigned held = 0;
    for (const ModifierKey& modifier : modifierKeys) {
        held |= IsDown(modifier.key) ? modifier.bit : 0;
    }
    return held;
}

void SkipBlanks(std::string_view& text)
{
    // With nothing but blanks, the search gives npos, which min cuts to the size, so the text
    // becomes empty.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
}

bool Consume(std::string_view& text, char c)
{
    const bool found = text.starts_with(c);
    text.remove_prefix(found ? 1 : 0);
    return found;
}

// Null when the text does not begin with a modifier's name.
const ModifierKey* ConsumeModifier(std::string_view& text)
{
    // The word ends at a blank, a comma or the end of the text. An unknown or empty word leaves
    // the text as it was.
    const std::string_view word = text.substr(0, text.find_first_of(" ,"));
    for (const ModifierKey& modifier : modifierKeys) {
        if (Str::IsIEqual(modifier.name, word)) {
            text.remove_prefix(word.size());
            return &modifier;
        }
    }
    return nullptr;
}

// Reads a list such as "shift, !ctrl". Nothing when it is empty or wrong.
std::optional<Condition> ParseCondition(std::string_view list)
{
    SkipBlanks(list);
    Condition condition;
    for (std::string_view rest = list; !rest.empty();) {
        const bool negated = Consume(rest, '!');
        const ModifierKey* modifier = ConsumeModifier(rest);
        if (!modifier) {
            Log::Notice("unknown modifier key name in \"%s\"", list);
            return std::nullopt;
        }
        (negated ? condition.up : condition.down) |= modifier->bit;
        // Checked after each name, so "shift, !shift" is refused at its second name.
        if (condition.up & condition.down) {
            Log::Notice("can't have %s both pressed and not pressed", modifier->name);
            return std::nullopt;
        }
        SkipBlanks(rest);
        Consume(rest, ',');
        SkipBlanks(rest);
    }
    // An empty or blank list skips the loop and is refused here without a message.
    return list.empty() ? std::nullopt : std::optional(condition);
}

// The command of the most specific condition that holds, else the default. Empty after any faulty condition.
std::string_view ChooseCommand(const Cmd::Args& args)
{
    // Argc counts the command's own name: "modcase shift a b" has 4 arguments, so b is the
    // default, while "modcase shift a" has 3 and no default.
    const bool hasDefault = args.Argc() % 2 == 0;
    std::string_view chosen = hasDefault ? std::string_view(args.Argv(args.Argc() - 1)) : "";
    int bestWeight = 0;
    for (int i = 1; i + 1 < args.Argc(); i += 2) {
        const std::optional<Condition> condition = ParseCondition(args.Argv(i));
        if (!condition) {
            return "";
        }
        // A parsed condition weighs at least 1, so a match beats the default. On equal weight the
        // earlier condition stays.
        if (condition->Matches(HeldModifiers()) && condition->Weight() > bestWeight) {
            bestWeight = condition->Weight();
            chosen = args.Argv(i + 1);
        }
    }
    return chosen;
}

void Modcase(const Cmd::Args& args)
{
    if (args.Argc() < 3) {
        Cmd::PrintUsage(args, "<modifiers> <command> [<modifiers> <command>] … [<command>]");
        return;
    }
    std::string_view command = ChooseCommand(args);
    if (command.starts_with('/') || command.starts_with('\\')) {
        command.remove_prefix(1);
    }
    // Empty when a condition was faulty, or when none held and there was no default.
    if (!command.empty()) {
        Cmd::BufferCommandTextInternal(command, true, nullptr, false);
    }
}

const Cmd::FunctionCmd modcaseCmd("modcase", Cmd::KEY_BINDING,
                                  "Conditionally performs an action based on modifier keys", Modcase);

} // namespace
} // namespace Keyboard
