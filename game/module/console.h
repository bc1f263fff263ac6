// A module's share of the engine's console: the log, commands and cvars.
#pragma once

#include "core/command/args.h"
#include "core/command/completion.h"
#include "core/cvar/flags.h"
#include "core/text/format.h"
#include "vm/ipc/serialize.h"

#include <string>
#include <string_view>

namespace Module {

// One line to the graphical console, the terminal and the log file.
void LogLine(std::string_view text);

template <typename... Values>
void Notice(std::string_view format, const Values&... values)
{
    LogLine(Str::Format(format, values...));
}

template <typename... Values>
void Warn(std::string_view format, const Values&... values)
{
    LogLine("^3Warn: " + Str::Format(format, values...));
}

// Prints to whoever issued the running command.
void Print(std::string_view text);

// Queues command text: at the end of the engine's buffer, or right after the running command.
void Execute(std::string_view text);
void ExecuteAfter(std::string_view text, bool expandCvars = false);

// Any cvar, the engine's included. An unknown one reads as the empty text.
std::string GetCvar(std::string_view name);
void SetCvar(std::string_view name, std::string_view value);

// A console command. Make it a static object; the engine learns of it with the module's first message.
class Command {
public:
    using RunFunction = void (*)(const Cmd::Args& args);
    using CompleteFunction = Cmd::CompletionResult (*)(int argNum, const Cmd::Args& args, std::string_view prefix);

    Command(std::string name, std::string description, RunFunction run, CompleteFunction complete = nullptr);
    Command(const Command&) = delete;

    const std::string name;
    const std::string description;
    const RunFunction run;
    const CompleteFunction complete;
};

// A cvar that the module owns and reads without asking the engine. Make it a static object, like a Command.
class Setting {
public:
    // Returns why it refuses a value, or the empty text to accept it.
    using Validator = std::string (*)(std::string_view value);

    // `flags` are Cvar::Flags.
    Setting(std::string name, std::string description, int flags, std::string defaultValue,
            Validator validate = nullptr);
    Setting(const Setting&) = delete;

    const std::string& Text() const { return value; }
    int Int() const;
    float Float() const;
    bool Bool() const { return Int() != 0; }

    void Register() const;

    // The engine's call when the value is to change. `outcome` describes the cvar, or the refusal.
    bool Change(std::string newValue, std::string& outcome);

private:
    std::string name;
    std::string description;
    int flags;
    std::string value;
    Validator validate;
};

namespace detail {

void RegisterCommandsAndCvars();

// Serves the engine's calls for commands and cvars; false for any other id.
bool HandleConsoleMessage(uint32_t id, Util::Reader& reader);

} // namespace detail
} // namespace Module
