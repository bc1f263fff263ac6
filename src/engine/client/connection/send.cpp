// When the client sends a packet, and what it holds.
#include "client/connection/send.h"

#include "client/cvars.h"
#include "client/movement/user_command.h"
#include "client/state.h"
#include "core/cvar/rights.h"
#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "network/coding/delta.h"

#include <algorithm>

namespace {

constexpr int DOWNLOAD_PACKET_MSEC = 50;
constexpr int IDLE_PACKET_MSEC = 1000;

constexpr int MIN_PACKET_RATE = 15;
constexpr int MAX_PACKET_RATE = 125;
constexpr int MAX_PACKET_DUP = 5;

// Leaves room for one more reliable command and all user commands, at the longest codes.
constexpr int MAX_SIZE_BEFORE_COMMAND = MAX_MSGLEN - 4 * MAX_STRING_CHARS;

// Sets the cvar back when it is out of range. Unlike a plain set, made as whoever ran the frame, which saved a
// downloaded package's value corrected as no one's, so that it stayed after the package, it is the value's setter's.
int ClampedValue(const cvar_t& cvar, int min, int max)
{
    const int value = std::clamp(cvar.integer, min, max);
    if (value != cvar.integer) {
        Cvar::CorrectValue(cvar.name, std::to_string(value));
    }
    return value;
}

template <typename... Args>
void TraceSending(std::string_view format, const Args&... args)
{
    if (cl_showSend->integer) {
        Log::defaultLogger.WithoutSuppression().Notice(format, args...);
    }
}

// Age 1 is the last one sent.
const outPacket_t& SentPacket(int age)
{
    return cl.outPackets[clc.netchan.outgoingSequence - age];
}

bool CL_PacketDue()
{
    if (clc.demoPlaying) {
        return false;
    }
    const int sinceLast = cls.realTime - clc.lastPacketSentTime;
    if (!cls.downloadTempName.empty()) {
        if (sinceLast < DOWNLOAD_PACKET_MSEC) {
            return false;
        }
    } else if (cls.state < CONNSTATE_PRIMED && sinceLast < IDLE_PACKET_MSEC) {
        return false;
    }

    const netadr_t& server = clc.netchan.remoteAddress;
    if (server.type == netadrtype_t::NA_LOOPBACK || Sys_IsLANAddress(server)) {
        return true;
    }
    const int rate = ClampedValue(*cl_maxpackets, MIN_PACKET_RATE, MAX_PACKET_RATE);
    return cls.realTime - SentPacket(1).realTime >= 1000 / rate;
}

// Those that do not fit wait until the earlier ones are acknowledged.
void WriteReliableCommands(msg_t& msg)
{
    for (int32_t sequence = clc.reliableAcknowledge + 1;
         sequence <= clc.reliableSequence && msg.cursize < MAX_SIZE_BEFORE_COMMAND; sequence++) {
        MSG_WriteByte(msg, clc_clientCommand);
        MSG_WriteLong(msg, sequence);
        MSG_WriteString(msg, clc.reliableCommands[sequence]);
    }
}

// The new ones and, against loss, those of the last "cl_packetdup" packets.
int CountUserCommandsToSend()
{
    const int count = cl.cmdNumber - SentPacket(1 + ClampedValue(*cl_packetdup, 0, MAX_PACKET_DUP)).cmdNumber;
    if (count > MAX_PACKET_USERCMDS) {
        Log::Notice("MAX_PACKET_USERCMDS");
    }
    return std::min(count, MAX_PACKET_USERCMDS);
}

bool AcceptsDeltaSnapshot()
{
    return !cl_nodelta->integer && cl.snap.valid && !clc.demoWaiting && clc.serverMessageSequence == cl.snap.messageNum;
}

// Returns the server time of the last one, or 0.
int32_t WriteUserCommands(msg_t& msg)
{
    const int count = CountUserCommandsToSend();
    if (count < 1) {
        return 0;
    }
    TraceSending("(%i)", count);
    MSG_WriteByte(msg, AcceptsDeltaSnapshot() ? clc_move : clc_moveNoDelta);
    MSG_WriteByte(msg, count);

    usercmd_t previous{};
    for (int number = cl.cmdNumber - count + 1; number <= cl.cmdNumber; number++) {
        MSG_WriteDeltaUsercmd(msg, previous, cl.cmds[number]);
        previous = cl.cmds[number];
    }
    return previous.serverTime;
}

void Transmit(const msg_t& msg)
{
    Netchan_Transmit(clc.netchan, msg.cursize, msg.data);
    while (clc.netchan.unsentFragments) {
        if (cl_showSend->integer) {
            Log::Warn("unsent fragments (not supposed to happen!)");
        }
        Netchan_TransmitNextFragment(clc.netchan);
    }
}

} // namespace

void CL_WritePacket()
{
    if (clc.demoPlaying) {
        return;
    }
    uint8_t data[MAX_MSGLEN];
    msg_t msg;
    MSG_Init(msg, data, sizeof(data));
    MSG_WriteLong(msg, cl.serverId);
    MSG_WriteLong(msg, clc.serverMessageSequence);
    MSG_WriteLong(msg, clc.serverCommandSequence);
    WriteReliableCommands(msg);
    const int32_t serverTime = WriteUserCommands(msg);

    cl.outPackets[clc.netchan.outgoingSequence] = {cl.cmdNumber, serverTime, cls.realTime};
    clc.lastPacketSentTime = cls.realTime;
    TraceSending("%i ", msg.cursize);
    MSG_WriteByte(msg, clc_EOF);
    Transmit(msg);
}

void CL_WritePackets(int count)
{
    for (int i = 0; i < count; i++) {
        CL_WritePacket();
    }
}

void CL_SendUserCommands()
{
    if (cls.state < CONNSTATE_CONNECTED) {
        return;
    }
    if (cls.state >= CONNSTATE_PRIMED) {
        CL_CreateUserCommand();
    }
    if (CL_PacketDue()) {
        CL_WritePacket();
    } else {
        TraceSending(". ");
    }
}
