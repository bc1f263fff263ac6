// A game module's side of the conversation with the engine.
//
// A module defines Module::HandleMessage and is built with halvane_module (cmake/Modules.cmake). It runs only while it
// handles a message, and may then send any request. Sys::Drop reports an error to the engine, which ends the game.
#pragma once

#include "vm/ipc/channel.h"
#include "vm/messages/common.h"

namespace Module {

// Defined by each module. Gets every message of the engine except those for commands and cvars, with `reader`
// positioned after the id. It is entered again when the engine calls in the middle of a synchronous request.
void HandleMessage(uint32_t id, Util::Reader& reader);

IPC::Channel& RootChannel();
IPC::RequestHandler& Dispatcher();

// Sends a request. Pass the arguments of Msg, then a variable for each value of its reply.
template <typename Msg, typename... Arguments>
void Send(Arguments&&... arguments)
{
    IPC::detail::SendMsg<Msg>(RootChannel(), Dispatcher(), std::forward<Arguments>(arguments)...);
}

// Sends a request and returns its reply: the value itself when there is one, else a tuple.
template <typename Msg, typename... Arguments>
auto Ask(const Arguments&... arguments)
{
    typename Msg::Outputs reply{};
    std::apply([&](auto&... values) { Send<Msg>(arguments..., values...); }, reply);
    if constexpr (std::tuple_size_v<typename Msg::Outputs> == 1) {
        return std::get<0>(std::move(reply));
    } else {
        return reply;
    }
}

// Serves a message of the engine; see IPC::HandleMsg.
template <typename Msg, typename Work>
void Handle(Util::Reader& reader, Work&& work)
{
    IPC::HandleMsg<Msg>(RootChannel(), reader, std::forward<Work>(work));
}

// Zeroed memory that a request can hand to the engine. The size is raised to a multiple of 64 KiB.
IPC::SharedMemory CreateSharedMemory(uint32_t size);

// For the entry points: takes the socket over and serves the engine until it asks for the exit or goes away.
void Run(int socket);

} // namespace Module
