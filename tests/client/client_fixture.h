// The client without a window, and a server on the in-process loopback whose every message the test writes.
#pragma once

#include "client/client.h"
#include "client/state.h"
#include "network/message_buffer.h"
#include "support/drop.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

#include <functional>

class ClientTest : public testing::Test {
protected:
    using Writer = std::function<void(msg_t&)>;

    ClientTest();
    ~ClientTest() override;

    static netadr_t Address(std::string_view text);

    // Both deliver a packet and return the message of the drop that it causes, if any.
    static std::string Reply(std::string_view from, std::string_view text);
    std::string Send(const Writer& operations);

    void Connect();

    // A game state that needs no download leaves the client primed, without loading anything.
    std::string SendGamestate(std::string_view systemInfo);

    // Those that the server has not acknowledged.
    static std::vector<std::string> ReliableCommands();

    Support::ScratchFileSystem fs;
    int32_t sequence = 0;
    int32_t acknowledge = 0;
};
