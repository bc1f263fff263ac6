// The SOCKS5 handshake and the framing of relayed datagrams.

#include "network/socket/socks.h"

#include "core/log/log.h"
#include "network/socket/resolver.h"
#include "platform/platform.h"

#include <sys/time.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Sets up a SOCKS5 relay over a TCP control connection, and writes and reads the header that
// relayed datagrams carry. The handshake runs strictly in order on that one connection: connect,
// agree on a method, send the password if the server picks it, then ask for the UDP association. A
// failed step ends the attempt and closes the connection, while success hands it to the returned
// relay. The association's reply and the datagram header share their offsets, so one function
// reads the address from both.
constexpr uint8_t SOCKS_VERSION = 5;
constexpr uint8_t PASSWORD_VERSION = 1;
constexpr uint8_t METHOD_NONE = 0;
constexpr uint8_t METHOD_PASSWORD = 2;
constexpr uint8_t COMMAND_UDP_ASSOCIATE = 3;
constexpr uint8_t ADDRESS_IPV4 = 1;
constexpr uint8_t STATUS_SUCCESS = 0;

// Every reply begins with a version and a status.
constexpr size_t SHORT_REPLY_SIZE = 2;
constexpr size_t MAX_REPLY_SIZE = 64;
// Each credential is sent behind a length of one byte, which can count no further.
constexpr size_t MAX_CREDENTIAL_LENGTH = 255;

// A server that has stopped answering must not freeze the engine for good.
constexpr timeval HANDSHAKE_TIMEOUT = {10, 0};

// The association's request and reply have the layout of the datagram header from the address type on.
constexpr size_t ADDRESS_TYPE_OFFSET = 3;
constexpr size_t ADDRESS_OFFSET = 4;
// The type is byte 3, the address bytes 4 to 7 and the port bytes 8 and 9, which makes up the 10
// bytes of SocksHeader.
constexpr size_t PORT_OFFSET = 8;

// Needs at least 10 bytes of the IPv4 form; both callers check the size and the address type
// first.
netadr_t ReadAddress(Util::ByteSpan bytes)
{
    const Util::ByteReader reader(bytes);
    return {.type = netadrtype_t::NA_IP,
            .ip = reader.At<decltype(netadr_t::ip)>(ADDRESS_OFFSET),
            .port = reader.At<uint16_t>(PORT_OFFSET)};
}

std::optional<netadr_t> FindServer(const Net::SocksSettings& settings)
{
    Net::HostLookUp found = Net::LookUpHost(settings.server, netadrtype_t::NA_UNSPEC);
    if (found.error) {
        Log::Warn("NET_OpenSocks: gethostbyname: %s", found.error);
        return std::nullopt;
    }
    // The control socket is AF_INET, so IPv6 results are passed over and the first IPv4 address is
    // taken.
    for (netadr_t& address : found.addresses) {
        if (address.type == netadrtype_t::NA_IP) {
            Net::SetPort(address, settings.port);
            return address;
        }
    }
    Log::Warn("NET_OpenSocks: gethostbyname: address type was not AF_INET");
    return std::nullopt;
}

Net::Socket Connect(const Net::SocksSettings& settings)
{
    Net::Socket control(AF_INET, SOCK_STREAM);
    if (!control) {
        Log::Warn("NET_OpenSocks: socket: %s", Net::ErrorText());
        return {};
    }
    // Set before connecting, since on Linux the send timeout also limits connect. The limit
    // applies to each blocking call, not to the handshake as a whole.
    control.SetOption(SOL_SOCKET, SO_RCVTIMEO, HANDSHAKE_TIMEOUT);
    control.SetOption(SOL_SOCKET, SO_SNDTIMEO, HANDSHAKE_TIMEOUT);

    const std::optional<netadr_t> server = FindServer(settings);
    if (!server) {
        return {};
    }
    const Net::SocketAddress address = Net::ToSocketAddress(*server);
    if (connect(control.Descriptor(), address.Get(), address.length) == -1) {
        Log::Notice("NET_OpenSocks: connect: %s\n", Net::ErrorText());
        return {};
    }
    return control;
}

// Sends a request and returns the reply, which has the request's version, a status, and at most maxReplySize bytes.
std::optional<Bytes> Exchange(const Net::Socket& control, const Bytes& request, size_t maxReplySize)
{
    const int fd = control.Descriptor();
    if (send(fd, request.data(), request.size(), Platform::SuppressSigpipe(fd)) == -1) {
        Log::Notice("NET_OpenSocks: send: %s\n", Net::ErrorText());
        return std::nullopt;
    }

    // Larger than the two bytes a short reply has, so that a longer one is noticed and refused
    // instead of being cut to fit.
    Bytes reply(MAX_REPLY_SIZE);
    const ssize_t size = recv(fd, reply.data(), reply.size(), 0);
    if (size == -1) {
        Log::Notice("NET_OpenSocks: recv: %s\n", Net::ErrorText());
        return std::nullopt;
    }
    reply.resize(size);
    // A server that closes the connection gives size 0 and fails the first test, which also guards
    // the read of reply[0]. The version to match is 5 for the greeting and the association, but 1
    // for the password.
    if (reply.size() < SHORT_REPLY_SIZE || reply.size() > maxReplySize || reply[0] != request[0]) {
        Log::Notice("NET_OpenSocks: bad response\n");
        return std::nullopt;
    }
    return reply;
}

bool SendPassword(const Net::Socket& control, const Net::SocksSettings& settings)
{
    Bytes request = {PASSWORD_VERSION};
    for (const std::string& text : {settings.username, settings.password}) {
        // The cast loses nothing, as NET_OpenSocks has refused anything over 255 bytes. The user
        // name "bob" and the password "pw" give the bytes 1, 3, b, o, b, 2, p, w.
        request.push_back(static_cast<uint8_t>(text.size()));
        request.insert(request.end(), text.begin(), text.end());
    }
    const std::optional<Bytes> reply = Exchange(control, request, SHORT_REPLY_SIZE);
    // Only a refusal is logged here; Exchange has already reported a missing reply.
    if (reply && (*reply)[1] != STATUS_SUCCESS) {
        Log::Notice("NET_OpenSocks: authentication failed\n");
        return false;
    }
    return reply.has_value();
}

bool Authenticate(const Net::Socket& control, const Net::SocksSettings& settings)
{
    const bool anonymous = settings.username.empty() && settings.password.empty();
    // The second byte counts the methods that follow. With credentials both methods are offered,
    // so the server may still choose none, and the password is then not sent.
    const Bytes greeting =
        anonymous ? Bytes{SOCKS_VERSION, 1, METHOD_NONE} : Bytes{SOCKS_VERSION, 2, METHOD_NONE, METHOD_PASSWORD};
    const std::optional<Bytes> reply = Exchange(control, greeting, SHORT_REPLY_SIZE);
    if (!reply) {
        return false;
    }
    switch ((*reply)[1]) {
    case METHOD_NONE:
        return true;
    case METHOD_PASSWORD:
        return SendPassword(control, settings);
    // Includes 0xFF, by which a server says that it accepts none of the offered methods.
    default:
        Log::Notice("NET_OpenSocks: request denied\n");
        return false;
    }
}

// Returns the relay's address.
std::optional<netadr_t> Associate(const Net::Socket& control, uint16_t localPort)
{
    // The address is left as zeros, which tells the server that it is not known. localPort is in
    // host order and goes out high byte first: 27960 is 0x6D38 and becomes 0x6D, 0x38.
    const Bytes request = {SOCKS_VERSION,           COMMAND_UDP_ASSOCIATE, 0, ADDRESS_IPV4, 0, 0, 0, 0,
                           uint8_t(localPort >> 8), uint8_t(localPort)};
    const std::optional<Bytes> reply = Exchange(control, request, MAX_REPLY_SIZE);
    if (!reply) {
        return std::nullopt;
    }
    // The status is tested before the length, so that a refusal shorter than a full reply is still
    // reported with its code. Exchange guarantees the two bytes this needs. An IPv4 reply is as
    // long as the request, 10 bytes, and the address type may be read only after that check.
    if ((*reply)[1] != STATUS_SUCCESS) {
        Log::Notice("NET_OpenSocks: request denied: %i\n", (*reply)[1]);
    } else if (reply->size() < request.size()) {
        Log::Notice("NET_OpenSocks: bad response\n");
    } else if ((*reply)[ADDRESS_TYPE_OFFSET] != ADDRESS_IPV4) {
        Log::Notice("NET_OpenSocks: relay address is not IPV4: %i\n", (*reply)[ADDRESS_TYPE_OFFSET]);
    } else {
        return ReadAddress(*reply);
    }
    return std::nullopt;
}

} // namespace

std::optional<Net::SocksRelay> NET_OpenSocks(const Net::SocksSettings& settings, uint16_t localPort)
{
    Log::Notice("Opening connection to SOCKS server.\n");
    // Checked before connecting, so that credentials which cannot be encoded cost no network
    // traffic.
    if (std::max(settings.username.size(), settings.password.size()) > MAX_CREDENTIAL_LENGTH) {
        Log::Warn("NET_OpenSocks: the user name or password is longer than %d bytes", MAX_CREDENTIAL_LENGTH);
        return std::nullopt;
    }

    Net::Socket control = Connect(settings);
    if (!control || !Authenticate(control, settings)) {
        return std::nullopt;
    }
    const std::optional<netadr_t> address = Associate(control, localPort);
    if (!address) {
        return std::nullopt;
    }
    // The connection moves into the relay, because closing it would end the association.
    return Net::SocksRelay{std::move(control), *address};
}

namespace Net {

SocksHeader MakeSocksHeader(const netadr_t& peer)
{
    SocksHeader header{};
    header[ADDRESS_TYPE_OFFSET] = ADDRESS_IPV4;
    std::memcpy(&header[ADDRESS_OFFSET], peer.ip.data(), peer.ip.size());
    std::memcpy(&header[PORT_OFFSET], &peer.port, sizeof(peer.port));
    return header;
}

std::optional<netadr_t> ParseSocksHeader(Util::ByteSpan datagram)
{
    const SocksHeader expected = MakeSocksHeader({});
    // ADDRESS_OFFSET serves as a length here: only the 4 bytes before the address are compared, so
    // the empty peer in `expected` does not matter. A fragment or another address type differs in
    // those bytes and is refused.
    if (datagram.size() < expected.size() || std::memcmp(datagram.data(), expected.data(), ADDRESS_OFFSET) != 0) {
        return std::nullopt;
    }
    return ReadAddress(datagram);
}

} // namespace Net
