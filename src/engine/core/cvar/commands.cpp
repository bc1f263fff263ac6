// The console commands that set, reset, show and list cvars.
#include "core/cvar/record.h"

#include "core/immortal.h"

#include <algorithm>

namespace Cvar {
namespace {

// Turns typed commands into changes and listings of cvars. One class serves the four setting
// commands, which differ only in the flags that they add, and the constants at the end create them
// along with the resetting and listing commands. A further handler runs when a cvar's own name is
// the command. Wherever a value is set here, the flags are changed after it.
class SetCmd : public Cmd::StaticCmd {
public:
    SetCmd(std::string_view name, std::string description, int addedFlags)
        : StaticCmd(name, Cmd::BASE, std::move(description)), addedFlags(addedFlags)
    {
    }

    void Run(const Cmd::Args& args) const override
    {
        if (args.Argc() < 2) {
            PrintUsage(args, "<variable> <value>");
            return;
        }
        SetValue(args.Argv(1), args.ConcatArgs(2));
        AddFlags(args.Argv(1), addedFlags);
    }

    Cmd::CompletionResult Complete(int argNum, const Cmd::Args&, std::string_view prefix) const override
    {
        return argNum == 1 ? ::Cvar::Complete(prefix) : Cmd::CompletionResult{};
    }

private:
    int addedFlags;
};

class ResetCmd : public Cmd::StaticCmd {
public:
    ResetCmd() : StaticCmd("reset", Cmd::BASE, "resets the named variables") {}

    void Run(const Cmd::Args& args) const override
    {
        if (args.Argc() < 2) {
            PrintUsage(args, "<variable>…");
        }
        for (const std::string& name : args.From(1)) {
            if (const cvarRecord_t* record = FindRecord(name)) {
                SetValue(name, record->resetValue);
                // Takes back the mark that "seta", or setting the cvar by its bare name, adds.
                // Setting it in either way later marks it again.
                ClearFlags(name, ARCHIVED);
            } else {
                if (Cmd::MayNotice()) {
                    Print("Cvar '%s' doesn't exist", Cmd::ShownText(name));
                }
            }
        }
    }

    Cmd::CompletionResult Complete(int, const Cmd::Args&, std::string_view prefix) const override
    {
        return ::Cvar::Complete(prefix);
    }
};

// Has no name of its own, unlike the other commands here: the cvar meant is read from argument 0
// at each run, so that one object can serve them all.
class CvarCommand : public Cmd::CmdBase {
public:
    CvarCommand() : CmdBase(Cmd::CVAR) {}

    void Run(const Cmd::Args& args) const override
    {
        const std::string& name = args.Argv(0);
        if (args.Argc() > 1) {
            // Only the first word after the name is the value, where the "set" family joins all
            // words from the second argument on. Setting by bare name also archives, as "seta"
            // does and plain "set" does not.
            SetValue(name, args.Argv(1));
            AddFlags(name, ARCHIVED);
        } else if (const cvarRecord_t* record = FindRecord(name)) {
            Print("\"%s\" - %s^* - default: \"%s^*\"", name, record->description,
                  DescribedValue(record->flags, record->resetValue));
        }
    }

    // The cvar stays, for "set" and the like, but is never archived: from the configuration archive, the next start
    // would create it again before the command exists, and the name would be the player's file's for good. A command
    // registered past the first frame (a server's, at a map start) finds the archive already written with it, so the
    // archive is written again without it.
    void OnNameTakenBack(std::string_view name) const override
    {
        AddFlags(name, TEMPORARY);
        cvar_modifiedFlags |= ARCHIVED;
    }
};

// Gives one character for each position, set or not, so that the columns of a listing line up: a
// cvar with just ARCHIVED and CHEAT shows as "_____A_C_". TEMPORARY and ARCHIVED share the sixth
// position, where T hides A, and either kind of latch gives L.
std::string FlagColumn(int flags)
{
    const auto letter = [flags](int bits, char set, char unset = '_') { return flags & bits ? set : unset; };
    return {
        letter(SERVERINFO, 'S'),
        letter(SYSTEMINFO, 's'),
        letter(USERINFO, 'U'),
        letter(ROM, 'R'),
        letter(INIT, 'I'),
        letter(TEMPORARY, 'T', letter(ARCHIVED, 'A')),
        letter(LEGACY_LATCH | LATCH, 'L'),
        letter(CHEAT, 'C'),
        letter(USER_CREATED, '?'),
    };
}

// Makes colour controls visible in the raw listing by escaping each caret: "^1red" becomes
// "^^1red".
std::string DoubleCarets(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        result.append(c == '^' ? 2 : 1, c);
    }
    return result;
}

class ListCvars : public Cmd::StaticCmd {
public:
    ListCvars() : StaticCmd("listCvars", Cmd::BASE, "lists variables") {}

    void Run(const Cmd::Args& args) const override
    {
        // Two matching characters are enough, so "-r" already selects the raw listing and moves
        // the filter to argument 2. A lone "-" matches just one and is taken as the filter itself.
        const bool raw = Str::LongestIPrefixSize(args.Argv(1), "-raw") >= 2;
        const std::string& filter = args.Argv(raw ? 2 : 1);

        std::vector<cvarRecord_t*> listed = AllRecords();
        std::erase_if(listed, [&](const cvarRecord_t* record) { return !Com_Filter(filter, record->Name(), false); });

        // Measured after the filter has been applied, so that the name column is only as wide as
        // the longest name shown.
        size_t width = 0;
        for (const cvarRecord_t* record : listed) {
            width = std::max(width, record->Name().size());
        }
        for (const cvarRecord_t* record : listed) {
            Print("  %-*s %s %s", width, record->Name(), FlagColumn(record->flags),
                  raw ? DoubleCarets(record->description) : record->description);
        }
        Print("%zu cvars", listed.size());
    }

    Cmd::CompletionResult Complete(int argNum, const Cmd::Args& args, std::string_view prefix) const override
    {
        // A second argument is completed only when the first begins with a dash, since after a
        // plain filter there is nothing more to give. The option itself is offered in the first
        // position alone.
        if (argNum != 1 && !(argNum == 2 && args.Argv(1).starts_with('-'))) {
            return {};
        }
        Cmd::CompletionResult candidates = ::Cvar::Complete(prefix);
        if (argNum == 1) {
            Cmd::AddToCompletion(candidates, prefix, {{"-raw", "display colour controls"}});
        }
        return candidates;
    }
};

const SetCmd SetCmdRegistration("set", "sets the value of a cvar", NONE);
const SetCmd SetuCmdRegistration("setu", "sets the value of a cvar", USERINFO);
const SetCmd SetsCmdRegistration("sets", "sets the value of a cvar", SERVERINFO);
const SetCmd SetaCmdRegistration("seta", "sets the value of a cvar and marks the cvar as archived", ARCHIVED);
const ResetCmd ResetCmdRegistration;
const ListCvars ListCvarsRegistration;

} // namespace

const Cmd::CmdBase& GetCvarCommand()
{
    return Util::Immortal<CvarCommand>();
}

} // namespace Cvar
