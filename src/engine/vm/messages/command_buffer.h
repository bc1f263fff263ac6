// A module's two requests about its command ring (vm/ipc/command_ring.h).
#pragma once

#include "vm/messages/common.h"

namespace VM {

enum CommandBufferRequest : uint16_t {
    COMMAND_BUFFER_SET_UP = 0,
    COMMAND_BUFFER_FLUSH = 1,
};

// Hands over a region that holds a fresh ring. It replaces the previous one.
using CommandBufferSetUpMsg = Sync<MAJOR_COMMAND_BUFFER, COMMAND_BUFFER_SET_UP, Reply<>, IPC::SharedMemory>;

// Applies every record written so far.
using CommandBufferFlushMsg = Sync<MAJOR_COMMAND_BUFFER, COMMAND_BUFFER_FLUSH, Reply<>>;

} // namespace VM
