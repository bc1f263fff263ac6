// Fuzzes what the client gets from a server, from strangers and from a demo.
#include "client/cgame/server_commands.h"
#include "client/client_fixture.h"
#include "client/demo/demo.h"
#include "fuzz/fuzz.h"
#include "network/coding/delta.h"

using Fuzz::BytesOf;
using Fuzz::Terminated;

namespace {

// The first byte of each message says how the rest is sent.
constexpr char REPLY = 'R', CODED = 'S', PLAIN = 'P', RECORD = 'D';

// The first svc_EOF ends the list of config strings, the second ends the message. Conversations
// searches this text for "vostrel_1", so the two have to change together.
std::string GameState()
{
    return PLAIN + BytesOf(0, uint8_t{svc_gamestate}, 0, uint8_t{svc_configstring}, int16_t{CONFIGSTRING_SYSTEMINFO}) +
           Terminated("\\sv_serverid\\1\\sv_paks\\vostrel_1") + BytesOf(uint8_t{svc_EOF}, 0, 0, uint8_t{svc_EOF});
}

// The MSG_ functions already write Huffman-coded bits, so the result is marked CODED and Body does
// not code it again. A distance of 1 refers to the message before, for which Conversations sends a
// snapshot with 0 first.
std::string Snapshot(int deltaDistance)
{
    MessageBuffer msg;
    MSG_WriteLong(msg, 0);
    MSG_WriteByte(msg, svc_snapshot);
    MSG_WriteLong(msg, 100);
    for (const int byte : {deltaDistance, 0, 1, 0}) { // then the flags and an area mask of one byte
        MSG_WriteByte(msg, byte);
    }
    MSG_WriteDeltaPlayerstate(msg, nullptr, {});
    entityState_t entity{};
    entity.number = 5;
    entity.origin = {1, 2.5f, 3};
    MSG_WriteShort(msg, 1);
    MSG_WriteDeltaEntity(msg, nullptr, &entity, true);
    MSG_WriteBits(msg, ENTITYNUM_NONE, GENTITYNUM_BITS);
    MSG_WriteByte(msg, svc_EOF);
    return CODED + std::string(msg.data, msg.data + msg.cursize);
}

Fuzz::Inputs Conversations()
{
    std::string commands = PLAIN + BytesOf(0);
    int32_t sequence = 0;
    for (const char* text : {"cs 1 \"\\\\sv_serverid\\\\2\"", "bcs0 7 a", "bcs2 7 b", "map_restart", "disconnect x"}) {
        commands += BytesOf(uint8_t{svc_serverCommand}, ++sequence) + Terminated(text);
    }
    const std::string download = PLAIN + BytesOf(0, uint8_t{svc_download}, int16_t{0}, 4, int16_t{4}) + "data";
    std::string lacking = GameState();
    lacking.replace(lacking.find("vostrel_1"), strlen("vostrel_1"), "other_1_01234567");
    return {Fuzz::Join({GameState(), Snapshot(0), Snapshot(1), commands + BytesOf(uint8_t{svc_EOF})}),
            Fuzz::Join({lacking, download + BytesOf(uint8_t{svc_EOF})})};
}

// A PLAIN message is coded only here, after the fuzzer has changed it, so that a change hits a
// field and not the bits of the code.
std::string Body(const std::string& message)
{
    return message[0] == PLAIN ? Fuzz::HuffmanCoded(message.substr(1)) : message.substr(1);
}

// As the client module has it done when it fetches a snapshot.
void HandleServerCommands()
{
    // Oldest first: with serverCommandSequence at 2, only the ages 1 and 0 pass the test below,
    // which gives commands 1 and 2.
    for (int age = MAX_RELIABLE_COMMANDS - 1; age >= 0; age--) {
        std::string text;
        if (clc.serverCommandSequence > age) {
            // The slot is emptied as it is read, or the next call would run the same command
            // again; Demos calls this after each message.
            CL_HandleServerCommand(std::exchange(clc.serverCommands[clc.serverCommandSequence - age], ""), text);
        }
    }
}

class ClientFuzz : public ClientTest {
protected:
    void Reset()
    {
        CL_Disconnect(true);
        Support::RunScript("");
    }
};

} // namespace

TEST_F(ClientFuzz, ServerMessages)
{
    Fuzz::Inputs seeds = Conversations();
    seeds.push_back(Fuzz::Join({"Rprint\nhello", "RinfoResponse\n\\protocol\\86\\hostname\\x", "RchallengeResponse 1",
                                "RstatusResponse\n\\a\\b\n0 0 \"x\"\n", "RgetserversResponse\\abcdef\\EOT",
                                "RgetserversExtResponse/0123456789abcdefgh\\EOT", "Rdisconnect"}));
    Fuzz::Run(seeds, [&](std::string_view input) {
        Reset();
        Connect();
        for (const std::string& message : Fuzz::Split(input)) {
            // A reply goes behind the out-of-band header and carries no number; the other messages
            // count up, and replies leave the count alone.
            const std::string packet = message[0] == REPLY ? std::string(Net::OOBHeader()) + message.substr(1)
                                                           : BytesOf(++sequence) + Body(message);
            MessageBuffer msg;
            // copy() stops at maxsize, so a packet longer than the buffer is cut off, and cursize
            // is what was really copied.
            msg.cursize = static_cast<int>(packet.copy(reinterpret_cast<char*>(msg.data), msg.maxsize));
            CL_PacketEvent(Address("loopback"), msg);
        }
        HandleServerCommands();
    });
}

TEST_F(ClientFuzz, Demos)
{
    Fuzz::Inputs seeds = Conversations();
    // This record brings its own header, with number 1 and size 4, then the four bytes of its body
    // and the end record.
    seeds.push_back(RECORD + BytesOf(demoRecordHeader_t{1, 4}, 0, DEMO_END_RECORD));
    Fuzz::Run(seeds, [&](std::string_view input) {
        std::string demo;
        int32_t number = 0;
        for (const std::string& message : Fuzz::Split(input)) {
            const std::string body = Body(message);
            // A RECORD is written as it stands, so its header can be false; the others get a
            // running number and their true size.
            demo += message[0] == RECORD ? body : BytesOf(++number, static_cast<int32_t>(body.size())) + body;
        }
        Reset();
        fs.Home().Write("demos/fuzz.dm_86", demo);
        Cmd::ExecuteCommand("demo_play fuzz");
        // The loop relies on CL_ReadDemoMessage to clear demoPlaying when the demo ends or cannot
        // be read on. A demo that did not start skips it.
        while (clc.demoPlaying) {
            CL_ReadDemoMessage();
            HandleServerCommands();
        }
    });
}
