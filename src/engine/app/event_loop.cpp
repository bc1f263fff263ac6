// Routes input events, terminal lines and packets.
#include "app/event_loop.h"

#include "client/client.h"
#include "client/input/routing.h"
#include "core/clock.h"
#include "core/command/command.h"
#include "core/common.h"
#include "core/error.h"
#include "core/events.h"
#include "core/log/log.h"
#include "network/packet.h"
#include "server/server.h"
#include "sys/terminal.h"

namespace {

constexpr int SPEEDS_OF_PACKETS = 3; // the value of "com_speeds" that times each one

// Packets are handled as they are read, in one buffer, and so never wait in the queue. The buffer has room for a whole
// message because the channel reassembles fragments into it. A handler that runs the event loop again must first copy
// what it still needs.
struct PacketEvent {
    netadr_t adr{};
    msg_t msg{};

    PacketEvent()
    {
        static uint8_t data[MAX_MSGLEN];
        MSG_Init(msg, data, MAX_MSGLEN);
    }
};

struct MouseMotion {
    int dx = 0;
    int dy = 0;
    bool moved = false;
};

bool IsLostToSimulation()
{
    static uint32_t state = 0;
    if (!(com_dropsim->value > 0)) {
        return false;
    }
    state = state * 69069 + 1;
    return static_cast<float>(state & 0xFFFF) / 0x10000 < com_dropsim->value;
}

void DeliverToServer(PacketEvent& packet)
{
    const int start = Sys::Milliseconds();
    SV_PacketEvent(packet.adr, packet.msg);
    if (com_speeds->integer == SPEEDS_OF_PACKETS) {
        Log::Notice("SV_PacketEvent time: %i\n", Sys::Milliseconds() - start);
    }
}

void HandlePacketEvent(PacketEvent& packet)
{
    if (IsLostToSimulation()) {
        return;
    }
    if (com_sv_running->integer) {
        DeliverToServer(packet);
    } else {
        CL_PacketEvent(packet.adr, packet.msg);
    }
}

void HandleTerminalLine(std::string_view line)
{
    if (line.starts_with('/') || line.starts_with('\\')) {
        Cmd::BufferTerminalLine(line.substr(1), true);
    } else {
        Cmd::BufferTerminalLine(Str::Format("%s %s", CON_DefaultCommand(), line), false);
    }
}

void RouteEvent(const Sys::EventBase& event, MouseMotion& motion)
{
    using Sys::EventType;
    switch (event.type) {
    case EventType::Key: {
        const auto& key = static_cast<const Sys::KeyEvent&>(event);
        return CL_KeyEvent(key.key, key.down, key.time);
    }
    case EventType::Char:
        return CL_CharEvent(static_cast<const Sys::CharEvent&>(event).ch);
    case EventType::Mouse: {
        const auto& mouse = static_cast<const Sys::MouseEvent&>(event);
        motion = {motion.dx + mouse.dx, motion.dy + mouse.dy, true};
        return;
    }
    case EventType::MousePos: {
        const auto& position = static_cast<const Sys::MousePosEvent&>(event);
        return CL_MousePosEvent(position.x, position.y);
    }
    case EventType::Joystick: {
        const auto& joystick = static_cast<const Sys::JoystickEvent&>(event);
        return CL_JoystickEvent(joystick.axis, joystick.value);
    }
    case EventType::ConsoleInput:
        return HandleTerminalLine(static_cast<const Sys::ConsoleInputEvent&>(event).text);
    case EventType::Focus:
        return CL_FocusEvent(static_cast<const Sys::FocusEvent&>(event).focus);
    default:
        Sys::Error("Com_EventLoop: bad event type %s", event.type);
    }
}

// True when there may be more to read.
bool PollTerminalAndSockets()
{
    std::vector<std::string> lines = CON_Input_TTY();
    for (std::string& line : lines) {
        Com_QueueEvent(std::make_unique<Sys::ConsoleInputEvent>(std::move(line)));
    }
    PacketEvent packet;
    if (NET_GetPacket(packet.adr, packet.msg)) {
        HandlePacketEvent(packet);
        return true;
    }
    return !lines.empty();
}

void DeliverLoopbackPackets()
{
    for (PacketEvent packet; NET_GetLoopPacket(netsrc_t::NS_CLIENT, packet.adr, packet.msg); packet = {}) {
        CL_PacketEvent(packet.adr, packet.msg);
    }
    for (PacketEvent packet; NET_GetLoopPacket(netsrc_t::NS_SERVER, packet.adr, packet.msg); packet = {}) {
        if (com_sv_running->integer) {
            DeliverToServer(packet);
        }
    }
}

} // namespace

void Com_EventLoop()
{
    NET_FlushPacketQueue();

    MouseMotion motion;
    do {
        while (const std::unique_ptr<Sys::EventBase> event = Com_TakeEvent()) {
            RouteEvent(*event, motion);
        }
    } while (PollTerminalAndSockets());

    // However many motion events came, the game module is called once.
    if (motion.moved) {
        CL_MouseEvent(motion.dx, motion.dy);
    }
    DeliverLoopbackPackets();
}
