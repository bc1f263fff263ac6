// One end of the conversation between the engine and a module: calls that nest in both directions on one socket.
#pragma once

#include "vm/ipc/message.h"
#include "vm/ipc/socket.h"

#include <tuple>
#include <utility>

namespace IPC {

// Serves the messages that arrive while a call waits for its reply.
class RequestHandler {
public:
    // `reader` is positioned after the id.
    virtual void HandleRequest(uint32_t id, Util::Reader reader) = 0;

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
    void SendMsg(const Util::Writer& writer) const { socket.SendMsg(writer); }
    Util::Reader RecvMsg() const { return socket.RecvMsg(); }

    // False during an asynchronous request, whose sender is not waiting and so could not answer.
    bool CanSendSyncMsg() const { return canSendSyncMsg; }

    // Sends `message`, whose id is `id`, and returns its reply, positioned after ID_RETURN.
    Util::Reader Call(uint32_t id, const Util::Writer& message, RequestHandler& handler);

private:
    Socket socket;
    bool canSendSyncMsg = true;
    bool handlingRequest = true;
    int waitingCalls = 0;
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

// Sends Msg. `arguments` are its inputs, then one variable for each value of its reply. Whatever a reply holds beyond
// those values is ignored.
template <typename Msg, typename... Arguments>
void SendMsg(Channel& channel, [[maybe_unused]] RequestHandler& handler, Arguments&&... arguments)
{
    constexpr size_t outputCount = std::tuple_size_v<typename Msg::Outputs>;
    static_assert(sizeof...(Arguments) == std::tuple_size_v<typename Msg::Inputs> + outputCount,
                  "pass the message's arguments, then a variable for each value of its reply");

    Util::Writer message;
    WriteMessage<Msg>(message, arguments...);
    if constexpr (Msg::isSync) {
        Util::Reader reply = channel.Call(Msg::id, message, handler);
        ReadReply<Msg>(reply, std::forward_as_tuple(std::forward<Arguments>(arguments)...),
                       std::make_index_sequence<outputCount>());
    } else {
        channel.SendMsg(message);
    }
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
