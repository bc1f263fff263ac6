// The host of the server game module, "sgame". Every call waits for the module and serves its requests meanwhile, so
// any slot may have changed by the time it returns; a failure of the module is a drop.
#pragma once

#include "vm/messages/sgame.h"
#include "vm/services/common_services.h"
#include "vm/vm_base.h"

#include <optional>

class GameVM final : public VM::VMBase {
public:
    GameVM();

    void Start();
    void GameInit(int levelTime, int randomSeed);

    // Never drops: the module and its shared memory are gone afterwards, whatever it does.
    void GameShutdown(bool restart);

    // The module's reason, if it refuses the client.
    std::optional<std::string> GameClientConnect(int clientNum, bool firstTime, bool isBot);

    void GameClientBegin(int clientNum);
    void GameRunFrame(int levelTime);

    // The protocol has no such message, so an entity that asks for it is an error.
    [[noreturn]] void GameSnapshotCallback(int entityNum, int clientNum);

private:
    void Syscall(uint32_t id, Util::Reader reader, IPC::Channel& channel) override;
    void GameSyscall(int minor, Util::Reader& reader, IPC::Channel& channel);

    IPC::SharedMemory gameData;
    std::unique_ptr<VM::CommonVMServices> services;
};

extern GameVM gvm;
