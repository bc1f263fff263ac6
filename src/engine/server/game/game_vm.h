// The host of the server game module, "sgame". Every call waits for the module and serves its requests meanwhile, so
// any slot may have changed by the time it returns; a failure of the module is a drop.
#pragma once

#include "vm/messages/sgame.h"
#include "vm/services/common_services.h"
#include "vm/vm_base.h"

#include <optional>
#include <string>

class GameVM final : public VM::VMBase {
public:
    GameVM();

    void Start();
    void GameInit(int levelTime, int randomSeed);

    // Never drops: the module and its shared memory are gone afterwards, whatever it does. A lost module is not told.
    void GameShutdown(bool restart);

    // GameShutdown without a word to the module, for one that has failed and would only keep the caller waiting.
    void Abandon();

    // The package that the next Start takes the module from; none when the module comes from the lib path.
    std::optional<std::string> ModulePakPath() const;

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
