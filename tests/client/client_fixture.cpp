// The client without a window, and a scripted server.
#include "client/client_fixture.h"

#include "client/services.h"
#include "core/common.h"
#include "network/coding/delta.h"
#include "server/server.h"

// The client loads a game only if the events leave it in the loading state.
void Com_EventLoop()
{
    cls.state = CONNSTATE_PRIMED;
}

ClientTest::ClientTest()
{
    fs.LoadPak("vostrel", {{"base.txt", "base"}});
    // The engine's state outlives a fixture, so this set-up is skipped once the client runs, while
    // the pak and the netcode table are made anew for each test.
    if (!CL_IsRunning()) {
        Com_CreateCommonCvars();
        Netchan_Prepare();
        SV_Prepare();
        Con_Prepare();
        CL_Prepare();
        Cvar_Set("cl_running", "1");
    }
    MSG_InitNetcodeTables({{"commandTime", offsetof(OpaquePlayerState, commandTime), 32}}, MIN_PLAYERSTATE_SIZE);
}

// Runs before the members are destroyed, so the scratch file system still exists while the client
// disconnects.
ClientTest::~ClientTest()
{
    CL_Disconnect(true);
}

netadr_t ClientTest::Address(std::string_view text)
{
    netadr_t address;
    EXPECT_NE(NET_StringToAdr(text, address, netadrtype_t::NA_IP), ADDRESS_UNRESOLVED);
    return address;
}

std::string ClientTest::Reply(std::string_view from, std::string_view text)
{
    const std::string packet = std::string(Net::OOBHeader()) + std::string(text);
    MessageBuffer msg(std::vector<uint8_t>(packet.begin(), packet.end()));
    return Support::DropMessage([&] { CL_PacketEvent(Address(from), msg); });
}

// Wraps the operations between the acknowledge number and svc_EOF, then puts the sequence number
// in front. The body has its own buffer because only the outer packet is written with oob set. The
// sequence is raised first, so the first message after Connect is number 1; a test that adds to it
// beforehand imitates lost packets.
std::string ClientTest::Send(const Writer& operations)
{
    MessageBuffer body;
    MSG_WriteLong(body, acknowledge);
    operations(body);
    MSG_WriteByte(body, svc_EOF);

    MessageBuffer packet;
    packet.oob = true;
    MSG_WriteLong(packet, ++sequence);
    MSG_WriteData(packet, body.data, body.cursize);
    return Support::DropMessage([&] { CL_PacketEvent(Address("loopback"), packet); });
}

void ClientTest::Connect()
{
    Support::RunScript("connect loopback");
    Reply("loopback", "connectResponse");
    ASSERT_EQ(cls.state, CONNSTATE_CONNECTED);
    sequence = acknowledge = 0;
}

// The svc_EOF written here ends the list inside the game state; Send adds another that ends the
// whole message.
std::string ClientTest::SendGamestate(std::string_view systemInfo)
{
    return Send([&](msg_t& msg) {
        MSG_WriteByte(msg, svc_gamestate);
        MSG_WriteLong(msg, 0);
        MSG_WriteByte(msg, svc_configstring);
        MSG_WriteShort(msg, CONFIGSTRING_SYSTEMINFO);
        MSG_WriteBigString(msg, systemInfo);
        MSG_WriteByte(msg, svc_EOF);
        MSG_WriteLong(msg, 0);
        MSG_WriteLong(msg, 0);
    });
}

std::vector<std::string> ClientTest::ReliableCommands()
{
    std::vector<std::string> commands;
    // With 3 acknowledged and 5 sent, this gives commands 4 and 5, oldest first; equal numbers
    // give an empty list.
    for (int number = clc.reliableAcknowledge + 1; number <= clc.reliableSequence; number++) {
        commands.push_back(clc.reliableCommands[number]);
    }
    return commands;
}
