// Starting and stopping the client game module, the messages to it, and the routing of its requests.
#include "client/cgame/host.h"

#include "client/cgame/handlers.h"
#include "client/console/console.h"
#include "client/hunk_users.h"
#include "client/input/routing.h"
#include "client/movement/buttons.h"
#include "client/services.h"
#include "client/state.h"
#include "core/clock.h"
#include "core/command/command.h"
#include "core/command/text_budget.h"
#include "core/text/c_strings.h"
#include "core/text/info_string.h"
#include "network/coding/delta.h"
#include "vm/messages/cgame/events.h"
#include "vm/messages/netcode.h"

using namespace CGame;

// Drives the module through one global object. Start creates it and checks its ABI version,
// CL_InitCGame has it load the game state, the CGame* methods send it frames and events, and Stop
// ends it and releases what belonged to it. While a message awaits its reply, the module's
// requests arrive in Syscall, which sorts them by major number to the request table, the common
// services or the command buffer. Drawing and sound records come through the command buffer and
// are looked up in a table of their own.
CGameVM cgvm;

namespace {

RequestTable MakeRequestTable()
{
    RequestTable table;
    AddConnectionRequests(table);
    AddRendererRequests(table);
    AddInputRequests(table);
    AddBrowserRequests(table);
    AddTextRequests(table);
    AddSoundRequests(table);
    return table;
}

RecordTable MakeRecordTable()
{
    RecordTable table;
    AddSoundRecords(table);
    AddDrawingRecords(table);
    return table;
}

// Asks the module for its field tables and the size of its state, and hands both to the network
// coding. CL_InitCGame calls this once the module has answered its init message.
void FetchNetcodeTables()
{
    NetcodeTable fields;
    int stateSize = 0;
    cgvm.SendLoadMsg<VM::GetNetcodeTablesMsg>(fields, stateSize);
    MSG_InitNetcodeTables(std::move(fields), stateSize);
}

// What was pressed before or during the loading must not act in the game.
void ForgetInput()
{
    IN_DropInputsForFrame();
    CL_ClearButtons();
    Key_ReleaseAllKeys();
}

} // namespace

CGameVM::CGameVM() : VMBase("cgame", Cvar::CHEAT), cmdBuffer("client") {}

void CGameVM::Start()
{
    cmdBuffer.Close();
    // Syscall goes through this pointer, so it is set before Create gives the module a chance to
    // send requests.
    services = std::make_unique<VM::CommonVMServices>("CGame", VM::FILE_OWNER_CGAME, *this, Cmd::CGAME_VM);
    if (const uint32_t version = Create(); version != VM::ABI_VERSION) {
        // Thrown before the first message goes out, as a module of another ABI version may not
        // agree on the message layouts.
        Sys::Drop("CGame ABI mismatch, expected %d, got %d", VM::ABI_VERSION, version);
    }
    SendLoadMsg<CGameStartMsg>(Sys::Milliseconds());
}

void CGameVM::Stop()
{
    try {
        // Unlike a module that failed in its work, a lost one is not told to shut down: it would serve a flood again.
        if (IsRunning() && !IsLost()) {
            SendLoadMsg<CGameShutdownMsg>();
        }
    } catch (const Sys::DropErr& drop) {
        // The drop ends here, so the cleanup below runs even if the shutdown message failed.
        Log::Notice("Error during cgame shutdown: %s", drop.message);
    }
    // Asked before Free ends the module, and after the shutdown message, so a module that was lost
    // during that message counts too.
    const bool lost = IsRunning() && IsLost();
    Free();
    services.reset();
    cmdBuffer.Close();
    // A lost module, and the package that gives way with it, hold nothing any more.
    if (lost) {
        CL_ClearRegisteredButtons();
        // The holder is worked out once and kept in the predicate, which then matches buttons
        // pressed for any owner with that same budget holder.
        CL_ReleaseButtonsPressedFor([holder = Cmd::BudgetHolderOf(Owner())](const Cmd::CommandOwner& owner) {
            return Cmd::BudgetHolderOf(owner) == holder;
        });
    }
}

// A lost module only waits for the Stop that the recovery from its drop makes.
template <typename Msg, typename... Arguments>
void CGameVM::SendIfRunning(const Arguments&... arguments)
{
    if (IsRunning() && !IsLost()) {
        SendMsg<Msg>(arguments...);
    }
}

void CGameVM::CGameRocketInit()
{
    if (IsRunning() && !IsLost()) {
        // Goes out as a load message, so it repeats the check of SendIfRunning instead of using
        // it.
        SendLoadMsg<CGameRocketInitMsg>(cls.glconfig);
    }
}

void CGameVM::CGameDrawActiveFrame(int serverTime, bool demoPlaying)
{
    SendIfRunning<CGameDrawActiveFrameMsg>(serverTime, demoPlaying);
}

void CGameVM::CGameUiFrame(const cgClientState_t& state)
{
    SendIfRunning<CGameUiFrameMsg>(state);
}

void CGameVM::CGameConsoleLine(std::string_view line)
{
    SendIfRunning<CGameConsoleLineMsg>(line);
}

void CGameVM::CGameKeyEvent(Keyboard::Key key, bool down)
{
    SendIfRunning<CGameKeyEventMsg>(key, down);
}

void CGameVM::CGameMouseEvent(int dx, int dy)
{
    SendIfRunning<CGameMouseEventMsg>(dx, dy);
}

void CGameVM::CGameMousePosEvent(int x, int y)
{
    SendIfRunning<CGameMousePosEventMsg>(x, y);
}

void CGameVM::CGameTextInputEvent(int character)
{
    SendIfRunning<CGameTextInputEventMsg>(character);
}

void CGameVM::CGameFocusEvent(bool focused)
{
    SendIfRunning<CGameFocusEventMsg>(focused);
}

void CGameVM::Syscall(uint32_t id, Util::Reader reader, IPC::Channel& channel)
{
    const int major = IPC::MajorOf(id);
    const int minor = IPC::MinorOf(id);
    // Tested first, so game requests never reach the services, wherever their major number lies.
    // The other majors below the command buffer's belong to the services, and anything above it
    // drops.
    if (major == VM::MAJOR_GAME) {
        MvVMSyscall(minor, reader, channel);
    } else if (major < VM::MAJOR_COMMAND_BUFFER) {
        services->Syscall(major, minor, std::move(reader), channel);
    } else if (major == VM::MAJOR_COMMAND_BUFFER) {
        cmdBuffer.Syscall(minor, reader, channel);
    } else {
        Sys::Drop("Bad major game syscall number: %d", major);
    }
}

void CGameVM::MvVMSyscall(int minor, Util::Reader& reader, IPC::Channel& channel)
{
    // Built on the first request and then kept for every later module; the table refers to no
    // particular one.
    static const RequestTable requests = MakeRequestTable();
    if (!requests.Serve(minor, reader, channel)) {
        Sys::Drop("Bad CGame MvVM syscall minor number: %d", minor);
    }
}

void CGameVM::CmdBuffer::HandleCommandBufferSyscall(int major, int minor, Util::Reader& reader)
{
    static const RecordTable records = MakeRecordTable();
    // Records for the common services are not accepted here: the buffer serves the game's major
    // number alone.
    if (major != VM::MAJOR_GAME) {
        Sys::Drop("Bad major CGame Command Buffer number: %d", major);
    }
    if (!records.Serve(minor, reader)) {
        Sys::Drop("Bad minor CGame MvVM Command Buffer number: %d", minor);
    }
}

// The order matters: the module gets its init message in CONNSTATE_LOADING, then hands over its
// netcode tables, and only then does the state become CONNSTATE_PRIMED. A drop in either message
// leaves the state at loading.
void CL_InitCGame()
{
    const int startTime = Sys::Milliseconds();
    Con_Close();

    const std::string map = Info_ValueForKey(cl.configstrings[CONFIGSTRING_SERVERINFO], "mapname");
    // A map named "foo" gives "maps/foo.bsp". Longer names are cut to MAX_QPATH - 1 characters,
    // which leaves room for a terminator.
    cl.mapname = Str::Format("maps/%s.bsp", map).substr(0, MAX_QPATH - 1);

    cls.state = CONNSTATE_LOADING;
    cgvm.SendLoadMsg<CGameInitMsg>(clc.serverMessageSequence, clc.clientNum, cls.glconfig, cl.configstrings);
    FetchNetcodeTables();
    cls.state = CONNSTATE_PRIMED;
    Log::Debug("CL_InitCGame: %5.2fs", (Sys::Milliseconds() - startTime) * 0.001);

    re.RE_EndRegistration();
    // Comes last, so that it also covers keys pressed while the messages above were being served.
    ForgetInput();
}

void CL_ShutdownCGame()
{
    cls.cgameStarted = false;
    cgvm.Stop();
}

void CL_CGameRendering()
{
    cgvm.CGameDrawActiveFrame(cl.serverTime, clc.demoPlaying);
}
