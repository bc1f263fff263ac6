// One end of the stream socket between the engine and a module. It moves whole messages.
#pragma once

#include "vm/ipc/descriptor.h"
#include "vm/ipc/serialize.h"

#include <chrono>
#include <memory>
#include <utility>

namespace IPC {

class ReceiveBuffer;

// Used by one thread at a time. Every failure is a drop whose text starts with "IPC: ".
class Socket {
public:
    Socket();
    explicit Socket(Handle handle);
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept; // closes what this socket held
    ~Socket();

    // Two connected ends, both closed on exec.
    static std::pair<Socket, Socket> CreatePair();

    explicit operator bool() const { return static_cast<bool>(handle); }
    int GetHandle() const { return handle.Get(); }
    int ReleaseHandle() { return handle.Release(); }

    // Makes a receive fail when a message has not begun within `limit`, or has begun and is not whole by then however
    // many pieces of it come meanwhile, and a send fail when the peer has not taken a whole message within `limit` of
    // the first time that it left no room for it (a send that finds room never waits). Without it, both wait for ever.
    // A receive waits with the socket's own time-out and looks at the clock only between the pieces of a message, so
    // one that has begun may take up to twice the limit: its last piece may be awaited for the whole time-out just
    // before the limit runs out. The sandbox refuses the calls that set the time-out and make a send wait, so a
    // confined module sets none.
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

    // What the reads took beyond the messages received so far, bytes and descriptors, made by the first receive.
    // Unlike a receive buffer per thread, it belongs to the socket, as the stream that it holds the rest of does: a
    // thread's other sockets must not see it, and resetting the socket closes its descriptors.
    mutable std::unique_ptr<ReceiveBuffer> recvBuffer;
};

// Closes every slot of a datagram's eight descriptors that is not INVALID_HANDLE.
void FreeHandles(const int fds[8]);

} // namespace IPC
