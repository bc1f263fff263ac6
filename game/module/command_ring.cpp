// The writing end of the command ring.
#include "module/command_ring.h"

#include "core/error.h"
#include "module/module.h"
#include "vm/ipc/command_ring.h"
#include "vm/messages/command_buffer.h"

namespace Module {
namespace {

// Holds the writing end of a ring in shared memory: setup creates the memory and sends its region
// to the engine, records are then written straight into it, and only a flush costs a message.
std::optional<IPC::CommandRingWriter> ring;

} // namespace

void SetUpCommandRing(uint32_t size)
{
    ring.emplace(CreateSharedMemory(size));
    Send<VM::CommandBufferSetUpMsg>(ring->Region());
}

void FlushCommandRing()
{
    Send<VM::CommandBufferFlushMsg>();
}

void QueueRecord(const Util::Writer& record)
{
    // value() throws when SetUpCommandRing has not run yet.
    if (ring.value().TryWrite(record.GetData())) {
        return;
    }
    FlushCommandRing();
    if (!ring->TryWrite(record.GetData())) {
        Sys::Drop("A record of %d bytes does not fit into the command ring", record.GetData().size());
    }
}

} // namespace Module
