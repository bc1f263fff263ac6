// Keeps the module's commands and cvars, and answers the engine's calls for them.
#include "module/console.h"

#include "core/log/log.h"
#include "core/text/strings.h"
#include "module/module.h"

namespace Module {
namespace {

// Keeps one table per entry type, Command or Setting, from a name to the static object that
// registered it. Constructors fill the tables before any message arrives; RegisterCommandsAndCvars
// then reports the entries to the engine with the first message. Later calls arrive through
// HandleConsoleMessage, which looks the name up and runs the command, completes it or changes the
// setting. The free functions keep no state and only wrap requests.
template <typename Entry>
Str::IMap<Entry*>& Table()
{
    // Created on first use, so that static objects of other source files can register whatever the
    // order of their construction.
    static Str::IMap<Entry*> table;
    return table;
}

// Null for a name that the module registered with a request of its own.
template <typename Entry>
Entry* Find(std::string_view name)
{
    const auto found = Table<Entry>().find(name);
    return found == Table<Entry>().end() ? nullptr : found->second;
}

void RunCommand(const std::string& line)
{
    const Cmd::Args args(line);
    if (const Command* command = Find<Command>(args.Argv(0))) {
        // A name without an entry here does nothing.
        command->run(args);
    }
}

void CompleteCommand(int argNum, const std::string& line, const std::string& prefix, Cmd::CompletionResult& candidates)
{
    const Cmd::Args args(line);
    // Without a completer, the candidates stay as they came in.
    if (const Command* command = Find<Command>(args.Argv(0)); command && command->complete) {
        candidates = command->complete(argNum, args, prefix);
    }
}

void ChangeCvar(const std::string& name, std::string value, bool& accepted, std::string& description)
{
    Setting* const setting = Find<Setting>(name);
    // A cvar without a Setting is accepted unseen, and its description is left alone.
    accepted = !setting || setting->Change(std::move(value), description);
}

} // namespace

void LogLine(std::string_view text)
{
    Send<VM::DispatchLogMsg>(text, Log::TO_ALL);
}

void Print(std::string_view text)
{
    Send<VM::EnvPrintMsg>(text);
}

void Execute(std::string_view text)
{
    Send<VM::ConsoleCommandMsg>(text);
}

void ExecuteAfter(std::string_view text, bool expandCvars)
{
    Send<VM::EnvExecuteAfterMsg>(text, expandCvars);
}

std::string GetCvar(std::string_view name)
{
    return Ask<VM::GetCvarMsg>(name);
}

void SetCvar(std::string_view name, std::string_view value)
{
    Send<VM::SetCvarMsg>(name, value);
}

Command::Command(std::string name, std::string description, RunFunction run, CompleteFunction complete)
    : name(std::move(name)), description(std::move(description)), run(run), complete(complete)
{
    // The parameter of the same name has been moved from, hence this->name. The table keeps a bare
    // pointer, so the object has to stay in place; of two with one name, the first stays.
    Table<Command>().emplace(this->name, this);
}

Setting::Setting(std::string name, std::string description, int flags, std::string defaultValue, Validator validate)
    : name(std::move(name)), description(std::move(description)), flags(flags), value(std::move(defaultValue)),
      validate(validate)
{
    Table<Setting>().emplace(this->name, this);
}

int Setting::Int() const
{
    return Str::ToInt(value);
}

float Setting::Float() const
{
    return Str::ToFloat(value);
}

// When the cvar exists already, the engine calls Change with its value before it answers.
void Setting::Register() const
{
    Send<VM::RegisterCvarMsg>(name, description, flags, value);
}

bool Setting::Change(std::string newValue, std::string& outcome)
{
    outcome = validate ? validate(newValue) : "";
    // Any text from the validator is a refusal: the old value stays, and the text goes back as the
    // outcome.
    if (!outcome.empty()) {
        return false;
    }
    value = std::move(newValue);
    outcome = description;
    return true;
}

void detail::RegisterCommandsAndCvars()
{
    for (const auto& [name, command] : Table<Command>()) {
        Send<VM::AddCommandMsg>(name, command->description);
    }
    for (const auto& [name, setting] : Table<Setting>()) {
        setting->Register();
    }
}

bool detail::HandleConsoleMessage(uint32_t id, Util::Reader& reader)
{
    switch (id) {
    case VM::RunCommandMsg::id:
        Handle<VM::RunCommandMsg>(reader, RunCommand);
        return true;
    case VM::CompleteCommandMsg::id:
        Handle<VM::CompleteCommandMsg>(reader, CompleteCommand);
        return true;
    case VM::CvarChangedMsg::id:
        Handle<VM::CvarChangedMsg>(reader, ChangeCvar);
        return true;
    default:
        // Tells the dispatcher to pass the message on to the module's own HandleMessage.
        return false;
    }
}

} // namespace Module
