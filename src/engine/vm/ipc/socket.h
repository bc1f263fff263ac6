// One end of the stream socket between the engine and a module. It moves whole messages.
#pragma once

#include "vm/ipc/descriptor.h"
#include "vm/ipc/serialize.h"

#include <chrono>
#include <utility>

namespace IPC {

// Used by one thread at a time. Every failure is a drop whose text starts with "IPC: ".
class Socket {
public:
    Socket() = default;
    explicit Socket(Handle handle) : handle(std::move(handle)) {}

    // Two connected ends, both closed on exec.
    static std::pair<Socket, Socket> CreatePair();

    explicit operator bool() const { return static_cast<bool>(handle); }
    int GetHandle() const { return handle.Get(); }
    int ReleaseHandle() { return handle.Release(); }

    // Makes a receive fail when a whole message has not arrived within `limit`, however many pieces of it come
    // meanwhile, and a send fail when the peer has not taken a whole message within `limit`. Without it, both wait
    // for ever. The waits are made with a call that the sandbox refuses, so a confined module sets none.
    void SetTimeout(std::chrono::milliseconds limit);
    void SetTimeout(int seconds) { SetTimeout(std::chrono::seconds(seconds)); }

    void SendMsg(const Util::Writer& writer) const;

    // Blocks until a whole message has arrived.
    Util::Reader RecvMsg() const;

    // The same, with the number of times a read that returns nothing is made again before the peer counts as gone,
    // where the other takes the system's.
    Util::Reader RecvMsg(int emptyReadRetries) const;

private:
    Handle handle;
    std::chrono::milliseconds silenceLimit{0}; // none when zero
};

// Closes every slot of a datagram's eight descriptors that is not INVALID_HANDLE.
void FreeHandles(const int fds[8]);

} // namespace IPC
