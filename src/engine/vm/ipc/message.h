// Message types. Each is defined once, for the engine and the modules alike:
//
//     using PrintMsg = IPC::Message<IPC::Id<MAJOR_COMMAND, COMMAND_PRINT>, std::string>;
//     using GetCvarMsg = IPC::SyncMessage<IPC::Message<IPC::Id<MAJOR_CVAR, CVAR_GET>, std::string>,
//                                         IPC::Reply<std::string>>;
//
// The two directions are separate id spaces. channel.h sends and serves messages.
#pragma once

#include "vm/ipc/serialize.h"

#include <cstdint>
#include <tuple>

namespace IPC {

constexpr uint32_t ID_RETURN = 0xFFFFFFFF; // starts a reply, which answers the innermost call still waiting
constexpr uint32_t ID_EXIT = 0xFFFFFFFE;   // asks a module to exit

constexpr int MINOR_BITS = 16;
constexpr uint32_t MINOR_MASK = (1U << MINOR_BITS) - 1;

constexpr int MajorOf(uint32_t id)
{
    return static_cast<int>(id >> MINOR_BITS);
}

constexpr int MinorOf(uint32_t id)
{
    return static_cast<int>(id & MINOR_MASK);
}

template <uint16_t Major, uint16_t Minor>
struct Id {
    static constexpr uint32_t value = uint32_t{Major} << MINOR_BITS | Minor;
};

// An asynchronous message: nothing comes back.
template <typename MessageId, typename... Arguments>
struct Message {
    static constexpr uint32_t id = MessageId::value;
    static constexpr bool isSync = false;
    using Inputs = std::tuple<Arguments...>;
    using Outputs = std::tuple<>;
};

template <typename... Values>
struct Reply {
    using Outputs = std::tuple<Values...>;
};

// A message whose sender waits for one reply, and serves the other side's messages meanwhile.
template <typename Request, typename Answer = Reply<>>
struct SyncMessage {
    static constexpr uint32_t id = Request::id;
    static constexpr bool isSync = true;
    using Inputs = typename Request::Inputs;
    using Outputs = typename Answer::Outputs;
};

// Appends the id and the arguments of Msg. Arguments beyond its inputs are ignored.
template <typename Msg, typename... Arguments>
void WriteMessage(Util::Writer& writer, const Arguments&... arguments)
{
    writer.Write<uint32_t>(Msg::id);
    writer.Write<typename Msg::Inputs>(std::tie(arguments...));
}

} // namespace IPC
