// Real sockets in a private network.

#include "network/network_fixture.h"

#include "core/clock.h"
#include "core/command/command.h"
#include "network/socket/resolver.h"

#include <poll.h>

// Connects the engine's sockets with a plain UDP peer and puts the engine's settings back after
// each test. Configure changes cvars and opens the sockets, Peer sends and receives on a socket of
// its own, and ExpectExchange runs one request and its answer through both. The first old value of
// each cvar is remembered, and the destructor restores it before it shuts the network down.
netadr_t Address(std::string_view text)
{
    netadr_t address;
    EXPECT_TRUE(NET_StringToAdr(text, address, netadrtype_t::NA_UNSPEC)) << text;
    return address;
}

Peer::Peer(std::string_view text)
{
    netadr_t address;
    const bool hasPort = NET_StringToAdr(text, address, netadrtype_t::NA_UNSPEC) == ADDRESS_WITH_PORT;
    const auto open = address.type == netadrtype_t::NA_IP ? NET_IPSocket : NET_IP6Socket;
    int error;
    // Port 0 lets the system choose a free one. A text without a port cannot pass on the parsed
    // address's port, since parsing fills in a default there.
    socket = open(NET_AdrToString(address), hasPort ? Net::GetPort(address) : 0, error);
    EXPECT_TRUE(socket) << text;
}

void Peer::Send(const netadr_t& to, std::string_view text) const
{
    const Net::SocketAddress address = Net::ToSocketAddress(to);
    EXPECT_NE(sendto(socket.Descriptor(), text.data(), text.size(), 0, address.Get(), address.length), -1);
}

std::optional<Datagram> Peer::Receive(int timeoutMs) const
{
    pollfd waiting{socket.Descriptor(), POLLIN, 0};
    if (poll(&waiting, 1, timeoutMs) != 1) {
        return std::nullopt;
    }
    std::string text(MAX_MSGLEN, '\0');
    Net::SocketAddress from;
    text.resize(recvfrom(socket.Descriptor(), text.data(), text.size(), 0, from.Get(), &from.length));
    return Datagram{Net::FromSocketAddress(from.Get()), text};
}

NetworkTest::~NetworkTest()
{
    // Some cvars accept a change only from the player, so restoring them needs the same scope as
    // setting them.
    const Cmd::PlayerScope player(Cmd::PlayerOrigin::TYPED);
    for (const auto& [name, value] : previousCvars) {
        Cvar_Set(name, value);
    }
    NET_Config(false);
}

void NetworkTest::Configure(const std::map<std::string, std::string>& cvars)
{
    if (previousCvars.empty()) {
        NET_Config(false); // creates the cvars with their defaults
    }
    {
        // As the player would type them: some of these only the player sets.
        const Cmd::PlayerScope player(Cmd::PlayerOrigin::TYPED);
        for (const auto& [name, value] : cvars) {
            // try_emplace keeps the value from before the first change, so a test may call
            // Configure repeatedly, as the one for the address families does.
            previousCvars.try_emplace(name, Cvar_Get(name.c_str(), "0", Cvar::NONE)->string);
            Cvar_Set(name, value);
        }
    }
    NET_Config(true);
}

std::optional<Datagram> NetworkTest::Receive(int timeoutMs)
{
    MessageBuffer msg;
    // Looks at least once, even with a timeout of 0, and then about once per millisecond.
    for (int waited = 0; waited <= timeoutMs; waited++) {
        if (netadr_t from; NET_GetPacket(from, msg)) {
            return Datagram{from, std::string(msg.data, msg.data + msg.cursize)};
        }
        Sys::SleepFor(1);
    }
    return std::nullopt;
}

void NetworkTest::ExpectExchange(const Peer& peer, const netadr_t& to)
{
    Net::OutOfBandPrint(netsrc_t::NS_CLIENT, to, "getinfo %d", 7);
    const std::optional<Datagram> request = peer.Receive();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->text, "\xff\xff\xff\xffgetinfo 7");

    // Answers to the sender that the socket reported, so the engine's port need not be known.
    peer.Send(request->from, "answer");
    const std::optional<Datagram> answer = Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, "answer");
    EXPECT_EQ(Net::AddressToString(answer->from, true), Net::AddressToString(to, true));
}
