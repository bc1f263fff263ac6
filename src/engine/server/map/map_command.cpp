// The commands "map" and "devmap".
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "filesystem/completion.h"
#include "filesystem/game_paks.h"
#include "filesystem/pak_path.h"
#include "server/map/lifecycle.h"

namespace {

// Implements both commands with one class, whose flag decides about cheats. Run finds the package
// that holds the map, sets the cvars that the new game is to see, and only then starts the server;
// with an unknown map it returns before it changes any cvar. Complete offers map names first and
// layouts of the chosen map after that.
class MapCmd final : public Cmd::StaticCmd {
public:
    MapCmd(std::string_view name, std::string description, bool cheats)
        : StaticCmd(name, Cmd::SYSTEM, std::move(description)), cheats(cheats)
    {
    }

    void Run(const Cmd::Args& args) const override
    {
        if (args.Argc() < 2) {
            PrintUsage(args, "<mapname> (layoutname)", "loads a new map");
            return;
        }
        const std::string& mapName = args.Argv(1);

        FS::GetAvailableMaps(); // makes the maps of all packages visible
        const FS::LoadedPakInfo* pak = FS::PakPath::LocateFile(Str::Format("maps/%s.bsp", mapName));
        if (!pak) {
            Print("Can't find map %s", mapName);
            return;
        }

        // Without layout names the cvar keeps its value from before.
        if (const std::string layouts = args.ConcatArgs(2); !layouts.empty()) {
            Cvar::SetValue("g_layouts", layouts);
        }
        // Written by both commands, so that "map" after "devmap" turns cheats off again.
        Cvar::InternalSetValue("sv_cheats", cheats ? "1" : "0", true, true);
        // The names are copied into the parameters, which matters because the start clears the
        // list of loaded packages.
        SV_SpawnServer(pak->name, mapName);
    }

    Cmd::CompletionResult Complete(int argNum, const Cmd::Args& args, std::string_view prefix) const override
    {
        if (argNum > 1) {
            return FS::HomePath::CompleteFilename(prefix, "game/layouts/" + args.Argv(1), ".dat", false, true);
        }
        // Stays empty for argument 0, the command's own name.
        Cmd::CompletionResult maps;
        if (argNum == 1) {
            for (const std::string& map : FS::GetAvailableMaps()) {
                if (map.starts_with(prefix)) {
                    maps.emplace_back(map, "");
                }
            }
        }
        return maps;
    }

private:
    bool cheats;
};

const MapCmd mapCmd("map", "starts a new map", false);
const MapCmd devmapCmd("devmap", "starts a new map with cheats enabled", true);

} // namespace
