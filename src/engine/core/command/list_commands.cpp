// The commands that list the registered commands by kind.
#include "core/command/command.h"

#include <algorithm>

namespace Cmd {
namespace {

// Lists the commands whose flags share a bit with the mask, narrowed to the names that complete
// the first argument. One class serves all the listings, which differ only in their table row.
class ListCmdsCmd : public StaticCmd {
public:
    // BASE is added to whatever flags the row gives, so listAudioCmds carries BASE and AUDIO and
    // matches both of those masks.
    ListCmdsCmd(std::string_view name, uint32_t flags, std::string description, uint32_t mask)
        : StaticCmd(name, BASE | flags, std::move(description)), mask(mask)
    {
    }

    void Run(const Args& args) const override
    {
        CompletionResult listed = CompleteCommandNames(args.Argv(1));
        std::erase_if(listed, [this](const CompletionItem& item) {
            // The lookup by at() relies on each completed name being a key of the command map; a
            // missing one would throw.
            return !(GetCommandMap().at(item.first).command->flags & mask);
        });
        std::sort(listed.begin(), listed.end());

        // The longest name sets the column: when it has 12 characters, a name of 8 gets 4 spaces
        // of padding before the separating one.
        size_t width = 0;
        for (const auto& [name, description] : listed) {
            width = std::max(width, name.size());
        }
        for (const auto& [name, description] : listed) {
            Print("  %s%s %s", name, std::string(width - name.size(), ' '), description);
        }
        Print("%zu commands", listed.size());
    }

    CompletionResult Complete(int argNum, const Args&, std::string_view prefix) const override
    {
        return argNum == 1 ? CompleteCommandNames(prefix) : CompletionResult{};
    }

private:
    uint32_t mask;
};

// The mask ~CVAR keeps a command that has a flag besides CVAR, and drops one that has CVAR alone
// or no flag.
const ListCmdsCmd listings[] = {
    {"listCmds", BASE, "lists all the commands", ~CVAR},
    {"listBaseCmds", BASE, "lists all the base commands", BASE},
    {"listSystemCmds", SYSTEM, "lists all the system commands", SYSTEM},
    {"listRendererCmds", RENDERER, "lists all the renderer commands", RENDERER},
    {"listAudioCmds", AUDIO, "lists all the audio commands", AUDIO},
    {"listCGameCmds", CGAME_VM, "lists all the client-side game commands", CGAME_VM},
    {"listSGameCmds", SGAME_VM, "lists all the server-side game commands", SGAME_VM},
    {"listKeyBindingCmds", KEY_BINDING, "lists all the key binding commands", KEY_BINDING},
    {"listOldStyleCmds", BASE, "lists all the commands registered through the legacy function-pointer interface",
     LEGACY},
};

} // namespace
} // namespace Cmd
