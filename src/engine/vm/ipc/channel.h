// One end of the conversation between the engine and a module: calls that nest in both directions on one socket.
#pragma once

#include "vm/ipc/message.h"
#include "vm/ipc/socket.h"

#include <chrono>
#include <tuple>
#include <utility>

namespace IPC {

// Serves the messages that arrive while a call waits for its reply.
class RequestHandler {
public:
    // `reader` is positioned after the id.
    virtual void HandleRequest(uint32_t id, Util::Reader reader) = 0;

    // Ends, with a drop, a call whose time ran out while the peer still sent requests; `id` is the one left unserved.
    [[noreturn]] virtual void EndOverdueCall(uint32_t id, std::chrono::milliseconds limit);

protected:
    ~RequestHandler() = default;
};

class Channel {
public:
    // A peer that answers every call with another would otherwise overflow the stack.
    static constexpr int MAX_NESTED_CALLS = 64;

    // Sets the channel's flags for as long as a request is served.
    class RequestScope {
    public:
        RequestScope(Channel& channel, bool isSync);
        RequestScope(const RequestScope&) = delete;
        ~RequestScope();

    private:
        Channel& channel;
        bool couldSendSyncMsg;
        bool wasHandlingRequest;
    };

    // Closes the socket held so far and allows synchronous calls again.
    void Reset(Socket newSocket = {});

    const Socket& GetSocket() const { return socket; }
    void SetTimeout(std::chrono::milliseconds limit) { socket.SetTimeout(limit); }

    // A failure of either leaves the channel lost.
    void SendMsg(const Util::Writer& writer);
    Util::Reader RecvMsg();

    // False during an asynchronous request, whose sender is not waiting and so could not answer.
    bool CanSendSyncMsg() const { return canSendSyncMsg; }

    // True while a call waits for its reply.
    bool IsWaiting() const { return waitingCalls != 0; }

    // True once a message failed to cross, or a call ran out of time: the peer is gone, silent, out of step or busy
    // without end, and is not called again until Reset.
    bool IsLost() const { return lost; }

    // Leaves the channel lost, for a peer that the engine gives up on between calls.
    void Abandon() { lost = true; }

    // Sends `message`, whose id is `id`, and returns its reply, positioned after ID_RETURN. A call made while none
    // waits may take `limit` (none when zero), the requests it serves and the calls nested in them included; a nested
    // call keeps that deadline, whatever its own limit. Past it, the next request ends the call through
    // RequestHandler::EndOverdueCall, however many whole messages the peer has sent in time. The check costs a read of
    // the clock for each request, and no system call.
    Util::Reader Call(uint32_t id, const Util::Writer& message, RequestHandler& handler,
                      std::chrono::milliseconds limit = {});

private:
    using Clock = std::chrono::steady_clock;

    Socket socket;
    bool canSendSyncMsg = true;
    bool handlingRequest = true;
    bool lost = false;
    int waitingCalls = 0;
    std::chrono::milliseconds callLimit{}; // of the outermost call that waits; none when zero
    Clock::time_point callDeadline;
};

namespace detail {

template <typename Msg, typename Arguments, size_t... Index>
void ReadReply([[maybe_unused]] Util::Reader& reply, [[maybe_unused]] const Arguments& arguments,
               std::index_sequence<Index...>)
{
    [[maybe_unused]] constexpr size_t firstOutput = std::tuple_size_v<typename Msg::Inputs>;
    ((std::get<firstOutput + Index>(arguments) = reply.Read<std::tuple_element_t<Index, typename Msg::Outputs>>()),
     ...);
}

// Sends Msg, and for a synchronous one waits at most `limit` (see Channel::Call). `arguments` are its inputs, then one
// variable for each value of its reply. Whatever a reply holds beyond those values is ignored.
template <typename Msg, typename... Arguments>
void SendMsgWithin(Channel& channel, [[maybe_unused]] RequestHandler& handler,
                   [[maybe_unused]] std::chrono::milliseconds limit, Arguments&&... arguments)
{
    constexpr size_t outputCount = std::tuple_size_v<typename Msg::Outputs>;
    static_assert(sizeof...(Arguments) == std::tuple_size_v<typename Msg::Inputs> + outputCount,
                  "pass the message's arguments, then a variable for each value of its reply");

    Util::Writer message;
    WriteMessage<Msg>(message, arguments...);
    if constexpr (Msg::isSync) {
        Util::Reader reply = channel.Call(Msg::id, message, handler, limit);
        ReadReply<Msg>(reply, std::forward_as_tuple(std::forward<Arguments>(arguments)...),
                       std::make_index_sequence<outputCount>());
    } else {
        channel.SendMsg(message);
    }
}

// SendMsgWithin without a limit.
template <typename Msg, typename... Arguments>
void SendMsg(Channel& channel, RequestHandler& handler, Arguments&&... arguments)
{
    SendMsgWithin<Msg>(channel, handler, {}, std::forward<Arguments>(arguments)...);
}

// Calls `work` with the inputs as rvalues, then the outputs as references.
template <typename Work, typename Inputs, typename Outputs>
void Invoke(Work& work, Inputs& inputs, Outputs& outputs)
{
    std::apply(
        [&](auto&... input) { std::apply([&](auto&... output) { work(std::move(input)..., output...); }, outputs); },
        inputs);
}

} // namespace detail

// Serves one received Msg. Reads its arguments, refuses a message with anything left over, then calls `work` with the
// arguments and a reference to each (value-initialised) value of the reply, and sends the reply of a synchronous one:
//
//     IPC::HandleMsg<GetCvarMsg>(channel, reader, [](const std::string& name, std::string& value) { ... });
template <typename Msg, typename Work>
void HandleMsg(Channel& channel, Util::Reader& reader, Work&& work)
{
    auto inputs = reader.Read<typename Msg::Inputs>();
    reader.CheckEndRead();

    typename Msg::Outputs outputs{};
    {
        const Channel::RequestScope scope(channel, Msg::isSync);
        detail::Invoke(work, inputs, outputs);
    }

    if constexpr (Msg::isSync) {
        Util::Writer reply;
        reply.Write<uint32_t>(ID_RETURN);
        reply.Write<typename Msg::Outputs>(outputs);
        channel.SendMsg(reply);
    }
}

// Serves an asynchronous Msg that did not come over a channel, such as a record of a command buffer. Bytes after its
// arguments are ignored.
template <typename Msg, typename Work>
void HandleRecord(Util::Reader& reader, Work&& work)
{
    static_assert(!Msg::isSync, "a record cannot be answered");
    std::apply(std::forward<Work>(work), reader.Read<typename Msg::Inputs>());
}

} // namespace IPC
