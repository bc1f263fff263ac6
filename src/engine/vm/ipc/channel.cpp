// The waiting loop of a synchronous call, and the state that decides whether one is allowed.
#include "vm/ipc/channel.h"

#include "core/error.h"
#include "core/scope_guard.h"

namespace IPC {

Channel::RequestScope::RequestScope(Channel& channel, bool isSync)
    : channel(channel), couldSendSyncMsg(std::exchange(channel.canSendSyncMsg, isSync)),
      wasHandlingRequest(std::exchange(channel.handlingRequest, true))
{
}

Channel::RequestScope::~RequestScope()
{
    channel.canSendSyncMsg = couldSendSyncMsg;
    channel.handlingRequest = wasHandlingRequest;
}

void Channel::Reset(Socket newSocket)
{
    socket = std::move(newSocket);
    canSendSyncMsg = true;
    handlingRequest = true;
}

Util::Reader Channel::Call(uint32_t id, const Util::Writer& message, RequestHandler& handler)
{
    if (!canSendSyncMsg) {
        Sys::Drop("Attempting to send a SyncMessage while handling a Message or in VM toplevel with id: 0x%x", id);
    }
    if (waitingCalls == MAX_NESTED_CALLS) {
        Sys::Drop("IPC: More than %d nested calls with id: 0x%x", MAX_NESTED_CALLS, id);
    }
    const Util::ScopedValue depth(waitingCalls, waitingCalls + 1);

    SendMsg(message);
    for (;;) {
        Util::Reader reader = RecvMsg();
        const auto receivedId = reader.Read<uint32_t>();
        if (receivedId == ID_RETURN) {
            return reader;
        }
        handler.HandleRequest(receivedId, std::move(reader));
    }
}

} // namespace IPC
