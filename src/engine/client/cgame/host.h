// The host of the client game module, as the rest of the client drives it. Main thread only.
//
// Every message waits for the module's reply and serves its requests meanwhile, so any of them can drop.
#pragma once

#include "client/input/key.h"
#include "vm/command_buffer_host.h"
#include "vm/messages/client_state.h"
#include "vm/services/common_services.h"
#include "vm/vm_base.h"

class CGameVM final : public VM::VMBase {
public:
    CGameVM();

    // Starts a module from the packages that are loaded now. CGameRocketInit follows.
    void Start();

    // Tells the module to shut down and ends it, whatever it answers; one that is lost is ended without a word. Never
    // drops.
    void Stop();

    // These do nothing while no module runs, or while the one that runs is lost.
    void CGameRocketInit();
    void CGameDrawActiveFrame(int serverTime, bool demoPlaying);
    void CGameUiFrame(const cgClientState_t& state);
    void CGameConsoleLine(std::string_view line);
    void CGameKeyEvent(Keyboard::Key key, bool down);
    void CGameMouseEvent(int dx, int dy);
    void CGameMousePosEvent(int x, int y);
    void CGameTextInputEvent(int character);
    void CGameFocusEvent(bool focused);

private:
    class CmdBuffer final : public IPC::CommandBufferHost {
    public:
        using CommandBufferHost::CommandBufferHost;

    private:
        void HandleCommandBufferSyscall(int major, int minor, Util::Reader& reader) override;
    };

    void Syscall(uint32_t id, Util::Reader reader, IPC::Channel& channel) override;
    static void MvVMSyscall(int minor, Util::Reader& reader, IPC::Channel& channel);

    template <typename Msg, typename... Arguments>
    void SendIfRunning(const Arguments&... arguments);

    std::unique_ptr<VM::CommonVMServices> services;
    CmdBuffer cmdBuffer;
};

extern CGameVM cgvm;

// Has the module load the game state; ends in CONNSTATE_PRIMED.
void CL_InitCGame();

// Stops the module.
void CL_ShutdownCGame();

// Has the module draw the world.
void CL_CGameRendering();
