// The engine's calls to the server module.
#include "server/game/game_vm.h"

#include "core/clock.h"
#include "core/command/command.h"
#include "core/common.h"
#include "core/cvar/legacy_cvar.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/scope_guard.h"
#include "core/text/c_strings.h"
#include "filesystem/pak_path.h"
#include "network/coding/delta.h"
#include "server/game/game_data.h"
#include "vm/messages/netcode.h"

// Carries the engine's calls to the game module as messages and answers the requests that the
// module makes meanwhile. Start creates the module and its services, and GameInit then sets up the
// game and fetches the netcode tables; client and frame calls come after that. Requests arrive in
// Syscall, which needs the services that Start made. GameShutdown and Abandon both end by
// releasing the module, the services and the shared memory.
GameVM gvm;

GameVM::GameVM() : VMBase("sgame", Cvar::NONE) {}

void GameVM::Start()
{
    // The assignment below would build the new services while the old ones still lived, so the old
    // go first.
    services.reset();
    services = std::make_unique<VM::CommonVMServices>("SGame", VM::FILE_OWNER_SGAME, *this, Cmd::SGAME_VM);
    // If Create drops, the services are removed again, so that none stay behind without a module.
    Util::ScopeGuard nothingToServe([&] { services.reset(); });
    const uint32_t version = Create();
    nothingToServe.Dismiss();

    if (version != VM::ABI_VERSION) {
        Sys::Drop("SGame ABI mismatch, expected %d, got %d", VM::ABI_VERSION, version);
    }
    SendLoadMsg<SGame::StartMsg>(Sys::Milliseconds());
}

void GameVM::GameInit(int levelTime, int randomSeed)
{
    constexpr bool INSIDE_CLIENT = true;
    SendLoadMsg<SGame::InitMsg>(levelTime, randomSeed, cvar_cheats.Get(), INSIDE_CLIENT);

    NetcodeTable fields;
    int playerStateBytes = 0;
    // The module fills both variables in its answer, and the message code then takes the tables
    // over.
    SendLoadMsg<VM::GetNetcodeTablesMsg>(fields, playerStateBytes);
    MSG_InitNetcodeTables(std::move(fields), playerStateBytes);
}

void GameVM::GameShutdown(bool restart)
{
    try {
        // Unlike a module that failed in its work, a lost one is not told to shut down: it would serve a flood again.
        if (!IsLost()) {
            SendLoadMsg<SGame::ShutdownMsg>(restart);
        }
    } catch (const Sys::DropErr& drop) {
        Log::Notice("Error during sgame shutdown: %s", drop.message);
    }
    // Outside the try, so that the module is freed even if the shutdown message failed.
    Abandon();
}

void GameVM::Abandon()
{
    // The module goes before the services that answer it, and SV_ForgetGameData runs while the
    // shared memory is still held.
    Free();
    services.reset();
    SV_ForgetGameData();
    gameData = {};
}

std::optional<std::string> GameVM::ModulePakPath() const
{
    // Only the default type runs a module from the packages, under the name by which the launcher extracts it.
    constexpr const char* TYPE_CVAR = "vm.sgame.type";
    constexpr const char* MODULE_FILE = "sgame-x86_64.nexe";
    if (Cvar_VariableIntegerValue(TYPE_CVAR) != VM::TYPE_NACL) {
        return std::nullopt;
    }
    const FS::LoadedPakInfo* pak = FS::PakPath::LocateFile(MODULE_FILE);
    return pak ? std::optional(pak->path) : std::nullopt;
}

std::optional<std::string> GameVM::GameClientConnect(int clientNum, bool firstTime, bool isBot)
{
    bool denied = false;
    std::string reason;
    SendMsg<SGame::ClientConnectMsg>(clientNum, firstTime, isBot ? 1 : 0, denied, reason);
    if (!denied) {
        return std::nullopt;
    }
    // Ends the reason at its first NUL or at the length limit, whichever comes first. Without a
    // NUL, find returns npos and the limit decides.
    return reason.substr(0, std::min<size_t>(reason.find('\0'), MAX_STRING_CHARS - 1));
}

void GameVM::GameClientBegin(int clientNum)
{
    SendMsg<SGame::ClientBeginMsg>(clientNum);
}

void GameVM::GameRunFrame(int levelTime)
{
    SendMsg<SGame::RunFrameMsg>(levelTime);
}

void GameVM::GameSnapshotCallback(int, int)
{
    Sys::Drop("GameVM::GameSnapshotCallback not implemented");
}

void GameVM::Syscall(uint32_t id, Util::Reader reader, IPC::Channel& channel)
{
    const int major = IPC::MajorOf(id);
    const int minor = IPC::MinorOf(id);
    if (major == VM::MAJOR_GAME) {
        GameSyscall(minor, reader, channel);
    } else if (major <= VM::MAJOR_COMMAND_BUFFER) {
        services->Syscall(major, minor, std::move(reader), channel);
    } else {
        Sys::Drop("Bad major game syscall number: %d", major);
    }
}
