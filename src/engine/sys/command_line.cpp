// Reads the program's command line.
#include "sys/command_line.h"

#include "core/command/args.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "filesystem/roots.h"

#include <algorithm>
#include <utility>

namespace Sys {
namespace {

using Request = cmdlineArgs_t::Request;

// One row of the option table. ReadOption makes sure that `values` holds exactly valueCount
// elements before it calls `apply`, so the handlers index it without a check.
struct Option {
    std::string_view name;
    size_t valueCount;
    void (*apply)(cmdlineArgs_t& result, ArgumentList values);
};

constexpr Option OPTIONS[] = {
    {"--help", 0, [](cmdlineArgs_t& result, ArgumentList) { result.request = Request::ShowHelp; }},
    {"-help", 0, [](cmdlineArgs_t& result, ArgumentList) { result.request = Request::ShowHelp; }},
    {"--version", 0, [](cmdlineArgs_t& result, ArgumentList) { result.request = Request::ShowVersion; }},
    {"-version", 0, [](cmdlineArgs_t& result, ArgumentList) { result.request = Request::ShowVersion; }},
    {"-set", 2, [](cmdlineArgs_t& result, ArgumentList values) { result.cvars[std::string(values[0])] = values[1]; }},
    {"-pakpath", 1, [](cmdlineArgs_t& result, ArgumentList values) { result.pakPaths.emplace_back(values[0]); }},
    {"-libpath", 1, [](cmdlineArgs_t& result, ArgumentList values) { result.libPath = values[0]; }},
    {"-homepath", 1, [](cmdlineArgs_t& result, ArgumentList values) { result.homePath = values[0]; }},
    {"-resetconfig", 0, [](cmdlineArgs_t& result, ArgumentList) { result.resetConfig = true; }},
};

// Applies the option that the list starts with, and returns the number of arguments it took.
size_t ReadOption(ArgumentList arguments, cmdlineArgs_t& result)
{
    // Names must match exactly, including case. The list must not be empty.
    const auto option = std::find_if(std::begin(OPTIONS), std::end(OPTIONS),
                                     [&](const Option& candidate) { return candidate.name == arguments[0]; });
    if (option == std::end(OPTIONS)) {
        Log::Warn("Ignoring unrecognized parameter \"%s\"", arguments[0]);
        return 1;
    }
    // The list still includes the option itself, so "-set name" has size 2 and fails. Only the
    // option is skipped then, and "name" is read next as a parameter of its own.
    if (arguments.size() <= option->valueCount) {
        Log::Warn("Missing argument for %s", option->name);
        return 1;
    }
    // Values are taken as they stand, even with a leading '+' or '-'. A repeated -pakpath adds a
    // path, while a repeated -libpath or -homepath replaces the earlier one.
    option->apply(result, arguments.subspan(1, option->valueCount));
    return 1 + option->valueCount;
}

// The address may come from a link on a web page, so nothing after it is obeyed.
std::string ReadConnectAddress(ArgumentList values)
{
    if (values.empty()) {
        Log::Warn("Missing command line parameter for -connect");
        return "";
    }
    if (values.size() > 1) {
        Log::Warn("Ignoring extraneous arguments after -connect URI");
    }
    return std::string(values[0]);
}

// Each '+' starts a new line, and the arguments after it are escaped and joined to that line. Thus
// "+map", "a", "+quit" becomes a line with map and its argument, then a line with quit. The list
// has to start with a '+' argument, or the text would begin with a space.
std::string ReadCommands(ArgumentList arguments)
{
    std::string commands;
    for (const std::string_view argument : arguments) {
        if (argument.starts_with('+')) {
            commands += Str::Format("%s%s", commands.empty() ? "" : "\n", argument.substr(1));
        } else {
            commands += " " + Cmd::Escape(argument);
        }
    }
    return commands;
}

// The name that a word ends with: without an option's or command's sign, quotes, or an earlier command's last word.
std::string_view NameAtEnd(std::string_view word)
{
    // Closing quotes go first, since the search for the last separator would otherwise stop at
    // them and leave an empty name. For "wait;connect" in quotes the result is connect. If nothing
    // is found, npos + 1 is 0, which suits both calls.
    word = word.substr(0, word.find_last_not_of('"') + 1);
    word.remove_prefix(word.find_last_of(";\"\t\n") + 1);
    // The condition counts as 0 or 1, the number of sign characters to skip.
    return word.substr(word.starts_with('+') || word.starts_with('-'));
}

// Walks the words of a command line and hides those that are secret.
class SecretFilter {
public:
    // Arguments must be passed in their order on the command line, since each can decide how the
    // next is shown.
    std::string Argument(std::string_view argument)
    {
        // While an option's value is awaited, a leading '+' is part of that value. Otherwise a
        // secret that begins with '+' would be taken for a command and shown.
        const bool isOptionValue = hidden != Hidden::Nothing && !inCommands;
        if (argument.starts_with('+') && !isOptionValue) {
            inCommands = true;
            // A new command ends the hiding that the previous one began.
            hidden = Hidden::Nothing;
            return Words(argument);
        }
        return Word(argument);
    }

private:
    enum class Hidden { Nothing, Value, AddressPassword };

    // A '+' argument is command text of its own, and may hold a whole command.
    std::string Words(std::string_view text)
    {
        std::string shown;
        for (const std::string_view word : Str::Split(text, ' ')) {
            shown += " " + Word(word);
        }
        // Drops the space put before the first word.
        return shown.substr(1);
    }

    // An option has one value; a command's value runs to the next command.
    std::string Word(std::string_view word)
    {
        // After an option the mark is used up by one word. Among commands it stays, so with
        // "+set", "password", "a", "b" both "a" and "b" are hidden.
        const Hidden current = inCommands ? hidden : std::exchange(hidden, Hidden::Nothing);
        if (current == Hidden::Value) {
            return "***";
        }
        // Only the part before the last '@' is hidden, so "user:word@host" is shown as "***@host".
        // An address without '@' goes on to be treated as an ordinary word.
        if (const size_t at = word.rfind('@'); current == Hidden::AddressPassword && at != std::string_view::npos) {
            return Str::Format("***%s", word.substr(at));
        }
        const std::string_view name = NameAtEnd(word);
        if (Str::IsIEqual(name, "connect")) {
            hidden = Hidden::AddressPassword;
        } else if (std::all_of(name.begin(), name.end(), Str::IsNameChar) &&
                   Str::IFind(name, "password") != name.npos) {
            hidden = Hidden::Value;
        }
        return std::string(word);
    }

    bool inCommands = false;
    Hidden hidden = Hidden::Nothing;
};

} // namespace

// Starts from the default paths, then reads options from the left until a help or version request,
// a '+' argument or -connect ends the loop. The last two take over the rest of the list, so
// options after them are not read as options.
cmdlineArgs_t ParseCommandLine(ArgumentList arguments)
{
    cmdlineArgs_t result;
    result.homePath = FS::DefaultHomePath();
    result.libPath = FS::DefaultBasePath();

    // The macOS launcher appends a process serial number.
    if (!arguments.empty() && arguments.back().starts_with("-psn")) {
        // Removed before the loop, or it would be reported as unrecognized or become part of the
        // commands.
        arguments = arguments.first(arguments.size() - 1);
    }
    while (!arguments.empty() && result.request == Request::Run) {
        if (arguments[0].starts_with('+')) {
            result.commands = ReadCommands(arguments);
            break;
        }
        if (Str::IsIEqual(arguments[0], "-connect")) {
            result.uri = ReadConnectAddress(arguments.subspan(1));
            break;
        }
        // ReadOption returns at least 1 even for a parameter that it rejects, so the loop always
        // advances.
        arguments = arguments.subspan(ReadOption(arguments, result));
    }
    return result;
}

std::string CommandLineForLog(ArgumentList arguments)
{
    // One filter serves the whole line, because it has to remember from one argument to the next
    // whether a secret is due.
    SecretFilter filter;
    std::string line;
    for (const std::string_view argument : arguments) {
        // Each argument is preceded by a space, so the result begins with one unless the list is
        // empty.
        line += " " + filter.Argument(argument);
    }
    return line;
}

std::string UsageText(std::string_view programName)
{
    return Str::Format(
        "Usage: %s [-OPTION]... [+COMMAND...]\n"
        "Possible options are:\n"
        "  -homepath <path>         set the path used for user-specific configuration files and downloaded hpk files\n"
        "  -libpath <path>          set the path containing additional executables and libraries\n"
        "  -pakpath <path>          add another path from which hpk files are loaded\n"
        "  -resetconfig             reset all cvars and keybindings to their default value\n"
        "  -set <variable> <value>  set the value of a cvar\n"
        "  +<command> <args>        execute an ingame command after startup\n",
        programName);
}

} // namespace Sys
