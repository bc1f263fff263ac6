// The waiting loop of a synchronous call, and the state that decides whether one is allowed.
#include "vm/ipc/channel.h"

#include "core/error.h"
#include "core/scope_guard.h"

namespace IPC {

void RequestHandler::EndOverdueCall(uint32_t id, std::chrono::milliseconds limit)
{
    Sys::Drop("IPC: No reply within %d ms; request 0x%x and all that follow are not served", limit.count(), id);
}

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
    lost = false;
}

// After a failure the conversation is out of step: a peer that was silent may still send the rest of a message.
void Channel::SendMsg(const Util::Writer& writer)
{
    Util::ScopeGuard failed([this] { lost = true; });
    socket.SendMsg(writer);
    failed.Dismiss();
}

Util::Reader Channel::RecvMsg()
{
    Util::ScopeGuard failed([this] { lost = true; });
    Util::Reader reader = socket.RecvMsg();
    failed.Dismiss();
    return reader;
}

Util::Reader Channel::Call(uint32_t id, const Util::Writer& message, RequestHandler& handler,
                           std::chrono::milliseconds limit)
{
    // Unlike a call to a peer that merely refused a request, one to a peer that is lost could only wait again.
    if (lost) {
        Sys::Drop("IPC: Not calling a peer that failed, with id: 0x%x", id);
    }
    if (!canSendSyncMsg) {
        Sys::Drop("Attempting to send a SyncMessage while handling a Message or in VM toplevel with id: 0x%x", id);
    }
    if (waitingCalls == MAX_NESTED_CALLS) {
        Sys::Drop("IPC: More than %d nested calls with id: 0x%x", MAX_NESTED_CALLS, id);
    }
    if (waitingCalls == 0) {
        callLimit = limit;
        if (callLimit.count() != 0) {
            callDeadline = Clock::now() + callLimit;
        }
    }
    const Util::ScopedValue depth(waitingCalls, waitingCalls + 1);

    SendMsg(message);
    for (;;) {
        Util::Reader reader = RecvMsg();
        const auto receivedId = reader.Read<uint32_t>();
        if (receivedId == ID_RETURN) {
            return reader;
        }
        // Unlike a wait that lasts until the reply, this one ends: it would serve a peer that never stops asking.
        if (callLimit.count() != 0 && Clock::now() >= callDeadline) {
            lost = true;
            handler.EndOverdueCall(receivedId, callLimit);
        }
        handler.HandleRequest(receivedId, std::move(reader));
        // A handler that went on after a nested call failed must not have this one wait on a peer out of step.
        if (lost) {
            Sys::Drop("IPC: Not waiting on a peer that failed, with id: 0x%x", id);
        }
    }
}

} // namespace IPC
