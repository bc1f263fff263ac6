// Serves the older layer's command functions through one proxy command.
#include "core/command/legacy_command.h"

#include "core/command/command.h"
#include "core/command/internal.h"
#include "core/immortal.h"
#include "core/log/log.h"
#include "core/text/c_strings.h"

namespace {

constexpr int MAX_ARGUMENT_SLOTS = 100;
constexpr size_t MAX_JOINED_LENGTH = 8191;

// One shared instance stands behind all the names registered here. The command system sees the
// same object for each of them, and the function to call is found by the name in argument 0.
class ProxyCmd : public Cmd::CmdBase {
public:
    ProxyCmd() : CmdBase(Cmd::LEGACY) {}

    void Run(const Cmd::Args& args) const override
    {
        if (const auto found = proxies.find(args.Argv(0)); found != proxies.end()) {
            found->second();
        }
    }

    Str::IMap<xcommand_t> proxies;
};

Cmd::Args oldArgs;

} // namespace

void Cmd_AddCommand(const char* name, xcommand_t function)
{
    ProxyCmd& myProxyCmd = Util::Immortal<ProxyCmd>();
    // Storing comes before the existence check, so registering a name again swaps its function
    // while the command itself stays registered.
    myProxyCmd.proxies[name] = function;
    // Unlike a name that anyone else took, which keeps what it is, one that a package's script took is the engine's
    // again.
    Cmd::TakeNameBackFromPackageScript(name);
    if (!Cmd::CommandExists(name)) {
        Cmd::AddCommand(name, myProxyCmd, "--");
    }
}

void Cmd_RemoveCommand(const char* name)
{
    Util::Immortal<ProxyCmd>().proxies.erase(name);
    Cmd::RemoveCommand(name);
}

int Cmd_Argc()
{
    return Cmd::GetCurrentArgs().Argc();
}

const char* Cmd_Argv(int index)
{
    static char slots[MAX_ARGUMENT_SLOTS][MAX_STRING_CHARS];
    // An argument past the last slot reads as empty even when the command has it: index 100 gives
    // "" however many there are.
    if (index < 0 || index >= Cmd_Argc() || index >= MAX_ARGUMENT_SLOTS) {
        return "";
    }
    Mv_strncpyz(slots[index], Cmd::GetCurrentArgs().Argv(index));
    return slots[index];
}

std::string Cmd_ArgsFrom(int start)
{
    return Cmd::GetCurrentArgs().EscapedArgs(start).substr(0, MAX_JOINED_LENGTH);
}

std::string Cmd_QuoteString(std::string_view text)
{
    constexpr size_t MAX_BODY_LENGTH = MAX_JOINED_LENGTH - 2; // room for the quotes

    std::string body;
    bool needsQuotes = text.empty();
    bool inCommentOpener = false; // the previous byte was the '/' of "//" or "/*"
    for (; !text.empty(); text.remove_prefix(1)) {
        const char c = text.front();
        // Both bytes of an opener get a backslash, and the second cannot open another: "///"
        // becomes "\/\/" and then a plain "/".
        const bool opensComment = !inCommentOpener && (text.starts_with("//") || text.starts_with("/*"));
        const bool escape = opensComment || inCommentOpener || c == '"' || c == '$' || c == '\\' || c == '\n';
        // Counts the backslash together with its byte, so the cut never parts them. With 8188
        // bytes in the body, a plain byte still fits and makes 8191 with the quotes, but an
        // escaped one ends the loop.
        if (body.size() + escape >= MAX_BODY_LENGTH) {
            break;
        }
        if (escape) {
            body += '\\';
        }
        body += c;
        // A separator, blank or control byte needs the quotes but no backslash: a;b becomes "a;b".
        // Without the cast, bytes above 127 would be negative where char is signed, and would
        // force quotes too.
        needsQuotes |= escape || c == ';' || static_cast<unsigned char>(c) <= ' ';
        inCommentOpener = opensComment;
    }
    return needsQuotes ? '"' + body + '"' : body;
}

void Cmd_PrintUsage(std::string_view syntax)
{
    Log::Notice("%s: %s %s\n", "usage", Cmd_Argv(0), syntax);
}

void Cmd_SaveCurrentArgs()
{
    oldArgs = Cmd::GetCurrentArgs();
}

void Cmd_RestoreCurrentArgs()
{
    Cmd::SetCurrentArgs(oldArgs);
}
