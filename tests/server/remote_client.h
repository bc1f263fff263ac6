// The other end of the wire: a UDP socket on a loopback address, and a client that speaks the protocol through it.
#pragma once

#include "network/channel.h"
#include "network/coding/delta.h"
#include "network/socket/socket.h"

#include <map>
#include <optional>
#include <vector>

class Host {
public:
    explicit Host(const std::string& address = "127.0.0.1");

    netadr_t Address() const { return socket.BoundAddress(); }
    void Send(std::string_view datagram) const;
    std::optional<std::string> Receive() const;

    // Has the server handle a connectionless request. Returns the reply without its marker; empty for none.
    std::string Ask(std::string_view request) const;
    std::string NextReply() const;

    std::string GetChallenge() const;

    // The datagram of a "connect" request.
    static std::string ConnectPacket(std::string_view userinfo);

private:
    Net::Socket socket;
};

struct Snapshot {
    int deltaDistance = 0;
    int flags = 0;
    int32_t time = 0;
    std::vector<uint8_t> areaMask;
    OpaquePlayerState ps{};
    std::map<int, entityState_t> entities;
};

class RemoteClient : public Host {
public:
    using Host::Host;

    // The server's reply. `userinfo` comes on top of what the protocol needs.
    std::string Connect(std::string_view userinfo = "\\name\\Ada");
    std::string ConnectWith(std::string_view challenge, std::string_view userinfo = "");

    void Command(std::string text) { clientCommands.push_back(std::move(text)); }

    // A packet has the unacknowledged commands and, while playing, `input` at the time of the latest snapshot.
    std::string NextPacket();
    void ReadPackets();

    bool Heard(std::string_view commandStart) const;

    bool talking = false; // sends a packet every frame
    bool playing = true;
    bool deaf = false; // loses all that arrives
    usercmd_t input{};
    int portTag = nextPortTag++;
    int32_t serverId = 0;
    int32_t messageAcknowledge = 0;
    int32_t reliableAcknowledge = 0;

    int gameStates = 0;
    int clientNum = -1;
    std::map<int, std::string> configstrings;
    std::vector<std::string> serverCommands;
    std::optional<Snapshot> snapshot; // the latest since the game state

    std::string downloaded;
    bool downloadComplete = false;
    std::string downloadRefusal;
    std::string redirect; // "ADDRESS SIZE NAME_OFFSET"

private:
    void ReadMessage(msg_t& msg);
    void ReadServerCommand(msg_t& msg);
    void ReadGameState(msg_t& msg);
    void ReadSnapshot(msg_t& msg);
    void ReadDownload(msg_t& msg);
    void SetConfigstring(int index, std::string text);

    inline static int nextPortTag = 0x9000; // with the sign bit set

    netchan_t channel;
    std::vector<std::string> clientCommands;
    size_t commandsAcknowledged = 0;
    std::map<int, entityState_t> baselines;
    std::map<int32_t, Snapshot> snapshots;
    std::string pieces;
    int nextBlock = 0;
};

// Hands the server the datagrams that wait for it.
void DeliverToServer();
