// Reading a master server's replies.
#include "client/browser/master_reply.h"

#include "client/browser/server_lists.h"
#include "core/byte_reader.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "network/packet.h"

namespace {

using namespace std::string_view_literals;

// Turns the raw datagrams of a master server into headers, addresses and address pairs. The Take
// functions consume a shared view from its front, so their order must follow the layout of the
// packet. Once the text is consumed, a byte reader goes through the binary entries until one fails
// to parse or the data ends, and what was read before that is kept.
constexpr char IPV4_MARK = '\\';
constexpr char IPV6_MARK = '/';
constexpr std::string_view ENTRY_MARKS = "\\/";
// The suffix keeps the leading zero byte in the view; as a plain C string the text would end right
// there.
constexpr std::string_view TEXT_ENDS = "\0\\/"sv;

// Removes and returns the text before the first of those bytes.
std::string_view TakeUntil(std::string_view& rest, std::string_view ends)
{
    // Without such a byte, the search gives npos and the whole rest is taken.
    const std::string_view taken = rest.substr(0, rest.find_first_of(ends));
    rest.remove_prefix(taken.size());
    return taken;
}

bool TakeZero(std::string_view& rest)
{
    const bool found = rest.starts_with('\0');
    rest.remove_prefix(found ? 1 : 0);
    return found;
}

// The text is consumed even if it is no number or lacks its closing zero, so a failure doesn't put
// the view back.
std::optional<int> TakeNumber(std::string_view& rest)
{
    const std::optional<int> number = Str::ParseInt(TakeUntil(rest, TEXT_ENDS));
    return TakeZero(rest) ? number : std::nullopt;
}

std::optional<MasterPacketHeader> TakeHeader(std::string_view& rest)
{
    const std::optional<int> number = TakeNumber(rest);
    const std::optional<int> count = TakeNumber(rest);
    // NotePacket shifts by the number minus 1, so a number below 1 must not get through.
    if (!number || !count || *number < 1 || *number > *count) {
        return std::nullopt;
    }
    constexpr size_t MAX_LABEL_LENGTH = sizeof(serverInfo_t::label) - 1;
    const std::string_view label = TakeUntil(rest, TEXT_ENDS);
    if (label.size() > MAX_LABEL_LENGTH) {
        Log::Warn("CL_GSRFeaturedLabel: overflow");
    }
    // A label that is too long is cut to 31 characters, which with the terminating zero fill the
    // label field of serverInfo_t.
    return MasterPacketHeader{*number, *count, std::string(label.substr(0, MAX_LABEL_LENGTH))};
}

// An entry counts only when the mark of another follows it, so the one that ends a list, "\EOT", does not.
std::optional<netadr_t> ReadEntry(Util::ByteReader& reader, bool extended)
{
    netadr_t address;
    const char mark = reader.Read<char>();
    if (mark == IPV4_MARK) {
        address.type = netadrtype_t::NA_IP;
        address.ip = reader.Read<decltype(address.ip)>();
    } else if (mark == IPV6_MARK && extended) {
        address.type = netadrtype_t::NA_IP6;
        address.ip6 = reader.Read<decltype(address.ip6)>();
    } else {
        return std::nullopt;
    }
    address.port = reader.Read<uint16_t>();
    // Looks at the next mark without consuming it, as the following call reads it. An IPv4 entry
    // is 7 bytes with its own mark, an IPv6 entry 19. At the end of the data this throws, and the
    // entry is dropped.
    if (ENTRY_MARKS.find(reader.At<char>(reader.Position())) == ENTRY_MARKS.npos) {
        return std::nullopt;
    }
    return address;
}

struct LinkRecord {
    std::array<uint8_t, 4> ip;
    uint16_t port4;
    std::array<uint8_t, 16> ip6;
    uint16_t port6;
};
// Records are read from the packet as they lie, 4 + 2 + 16 + 2 bytes. Padding would shift the
// fields and every record after the first.
static_assert(sizeof(LinkRecord) == 24);

} // namespace

MasterReply CL_ParseMasterReply(std::string_view packet, bool extended)
{
    MasterReply reply;
    // Skips the name of the reply. A zero byte after it announces a header, while a mark starts
    // the entries at once.
    TakeUntil(packet, TEXT_ENDS);
    if (TakeZero(packet)) {
        reply.header = TakeHeader(packet);
        // Runs even if the header was malformed, so the servers are still read, without packet
        // numbers or a label.
        TakeUntil(packet, ENTRY_MARKS);
    }

    Util::ByteReader reader(packet);
    try {
        while (const std::optional<netadr_t> address = ReadEntry(reader, extended)) {
            reply.servers.push_back(*address);
        }
    } catch (const Util::OutOfBounds&) {
        // The usual end of a list.
    }
    return reply;
}

std::optional<std::vector<netadr_t>> CL_ParseServerLinks(std::string_view packet)
{
    constexpr std::string_view INTRODUCTION = "getserversExtResponseLinks\0"sv;
    packet.remove_prefix(std::min(Net::OOBHeader().size(), packet.size()));
    if (!packet.starts_with(INTRODUCTION)) {
        return std::nullopt;
    }

    std::vector<netadr_t> links;
    Util::ByteReader reader(packet.substr(INTRODUCTION.size()));
    // A partial record at the end is ignored: 50 bytes give two links and leave 2 bytes over.
    while (reader.Contains<LinkRecord>(reader.Position(), 1) && links.size() < MAX_GLOBAL_SERVERS) {
        const auto link = reader.Read<LinkRecord>();
        links.push_back({.type = netadrtype_t::NA_IP_DUAL,
                         .ip = link.ip,
                         .ip6 = link.ip6,
                         .port4 = link.port4,
                         .port6 = link.port6});
    }
    return links;
}
