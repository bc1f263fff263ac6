// Real sockets in a private network: the engine's, and a peer's that the test drives.

#pragma once

#include "core/cvar/legacy_cvar.h"
#include "network/message_buffer.h"
#include "network/network.h"
#include "network/packet.h"
#include "network/private_network.h"
#include "network/socket/socket.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

struct Datagram {
    netadr_t from;
    std::string text;
};

netadr_t Address(std::string_view text);

// A UDP socket on a free port, or on the one that its address names.
class Peer {
public:
    explicit Peer(std::string_view address);

    netadr_t Address() const { return socket.BoundAddress(); }
    void Send(const netadr_t& to, std::string_view text) const;
    std::optional<Datagram> Receive(int timeoutMs = 3000) const;

private:
    Net::Socket socket;
};

class NetworkTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnterPrivateNetwork(); }
    ~NetworkTest() override;

    // Sets the cvars, until the end of the test, and configures the sockets.
    void Configure(const std::map<std::string, std::string>& cvars = {});

    // Polls the engine's sockets.
    static std::optional<Datagram> Receive(int timeoutMs = 3000);

    // Sends a request to the peer, which answers to where it came from.
    static void ExpectExchange(const Peer& peer, const netadr_t& to);

    Support::LogCapture log;

private:
    std::map<std::string, std::string> previousCvars;
};
