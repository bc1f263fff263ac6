// A client module that sends whatever bytes its console commands give it in hexadecimal, well-formed or not.
#include "core/text/strings.h"
#include "module/command_ring.h"
#include "module/console.h"
#include "module/module.h"
#include "shared/player_state.h"
#include "vm/messages/cgame/events.h"
#include "vm/messages/command_buffer.h"
#include "vm/messages/netcode.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Used both for the module's own command ring and for the region behind the hand-written one,
// 65536 bytes in each case.
constexpr uint32_t RING_SIZE = 64 << 10;

std::map<uint32_t, std::string> lastEvents;
// Every message of each kind since "events" last logged that kind, within a bound: a test reads them all. The console
// lines that hold the puppet's own replies are left out, or each reply would hold the one before.
std::map<uint32_t, std::string> eventsSince;
// Checked before a message is added, not after, so the text can pass this bound by the length of
// one message.
constexpr size_t MAX_EVENTS_HEX = 1 << 20;
constexpr uint32_t CONSOLE_LINE_EVENT = 10;
constexpr std::string_view REPLY_LINE_HEX = "3c"; // '<', after the line's length
std::vector<Util::Writer> frameRecords;
IPC::SharedMemory rawRing;

// Two digits make a byte, high half first: "3c" gives 3 << 4 | 12, which is 0x3c. A last digit
// without a partner is left out, and empty text gives an empty message.
Util::Writer FromHex(std::string_view hex)
{
    Util::Writer bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.Write<uint8_t>(static_cast<uint8_t>(Str::HexDigitValue(hex[i]) << 4 | Str::HexDigitValue(hex[i + 1])));
    }
    return bytes;
}

// Uses up the reader, so nothing can be read from it afterwards. The bytes are taken as unsigned
// because a negative char would index before the digits.
std::string RestAsHex(Util::Reader& reader)
{
    constexpr std::string_view DIGITS = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : reader.ReadInline(reader.BytesLeft())) {
        hex += {DIGITS[byte >> 4], DIGITS[byte & 0xF]};
    }
    return hex;
}

void Ask(const Cmd::Args& args)
{
    Util::Reader reply = Module::RootChannel().Call(0, FromHex(args.Argv(1)), Module::Dispatcher());
    Module::Notice("<%s>", RestAsHex(reply));
}

void Tell(const Cmd::Args& args)
{
    Module::RootChannel().SendMsg(FromHex(args.Argv(1)));
}

void PrintEvent(const Cmd::Args& args)
{
    Module::Notice("<%s>", lastEvents[Str::ToInt(args.Argv(1))]);
}

// Taking the text out leaves the entry empty, so the next call logs only later messages and the
// bound counts from nothing again. A kind that never came logs "<>".
void PrintEventsSince(const Cmd::Args& args)
{
    Module::Notice("<%s>", std::exchange(eventsSince[Str::ToInt(args.Argv(1))], {}));
}

// The first record sets up the module's ring. Records are never removed, so each one is queued
// again at every menu frame.
void AddToFrame(const Cmd::Args& args)
{
    if (frameRecords.empty()) {
        Module::SetUpCommandRing(RING_SIZE);
    }
    frameRecords.insert(frameRecords.end(), Str::ToInt(args.Argv(2)), FromHex(args.Argv(1)));
}

// Only the descriptor's copy gets the size from the command. The region itself keeps RING_SIZE
// bytes, so a test can claim a size that differs from the real one.
void SetUpRawRing(const Cmd::Args& args)
{
    rawRing = Module::CreateSharedMemory(RING_SIZE);
    IPC::FileDesc claim = rawRing.GetDesc();
    claim.size = Str::ToInt(args.Argv(1));
    Module::Send<VM::Sync<VM::MAJOR_COMMAND_BUFFER, VM::COMMAND_BUFFER_SET_UP, VM::Reply<>, IPC::FileDesc>>(claim);
}

void Poke(const Cmd::Args& args)
{
    const Util::Writer bytes = FromHex(args.Argv(2));
    std::ranges::copy(bytes.GetData(), static_cast<char*>(rawRing.GetBase()) + Str::ToInt(args.Argv(1)));
}

// Prints the word's value, not its bytes in order: on a little-endian machine the poked bytes
// 3c000000 are logged as <0000003c>.
void PrintReaderWord(const Cmd::Args&)
{
    Module::Notice("<%08x>", *static_cast<const uint32_t*>(rawRing.GetBase()));
}

const Module::Command commands[] = {
    {"ask", "HEX: sends a synchronous request and logs the reply", Ask},
    {"tell", "HEX: sends an asynchronous request", Tell},
    {"event", "MINOR: logs the arguments of the last such message of the engine", PrintEvent},
    {"events", "MINOR: logs the arguments of every such message since the last events of it, run together",
     PrintEventsSince},
    {"record", "HEX COUNT: writes that record into the ring in every frame", AddToFrame},
    {"ring", "SIZE: sets up a ring to be written by hand", SetUpRawRing},
    {"poke", "OFFSET HEX: writes into that ring's region", Poke},
    {"reader", "logs that ring's reader word", PrintReaderWord},
};

} // namespace

void Module::HandleMessage(uint32_t id, Util::Reader& reader)
{
    if (id == VM::GetNetcodeTablesMsg::id) {
        return Handle<VM::GetNetcodeTablesMsg>(reader, [](NetcodeTable& fields, int& size) {
            fields = Game::PlayerStateFields();
            size = Game::PLAYER_STATE_SIZE;
        });
    }

    lastEvents[id] = RestAsHex(reader);
    const std::string& hex = lastEvents[id];
    // The length takes four bytes, or eight digits, so digits 8 and 9 are the line's first
    // character. The size test comes first because substr throws if it starts past the end.
    const bool ownReply = id == CONSOLE_LINE_EVENT && hex.size() >= 10 && hex.substr(8, 2) == REPLY_LINE_HEX;
    if (std::string& since = eventsSince[id]; !ownReply && since.size() < MAX_EVENTS_HEX) {
        since += hex;
    }
    // The records go out before the reply below, while the engine is still waiting for this call
    // to return.
    if (id == CGame::CGameUiFrameMsg::id && !frameRecords.empty()) {
        for (const Util::Writer& record : frameRecords) {
            QueueRecord(record);
        }
        FlushCommandRing();
    }

    Util::Writer reply;
    reply.Write<uint32_t>(IPC::ID_RETURN);
    RootChannel().SendMsg(reply);
}
