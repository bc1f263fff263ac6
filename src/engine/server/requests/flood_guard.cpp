// The rate guard of the status queries.
#include "server/requests/flood_guard.h"

#include "server/cvars.h"
#include "server/state.h"

#include <algorithm>

namespace {

// Decides whether a status query may be answered, from a fixed table of receipts in
// svs.floodGuard. Each answer leaves a receipt with the sender's network and the server time, and
// a query is refused when the whole table or the share of its network is used up within the
// window. Refused queries leave no receipt, so they do not prolong the refusal.
constexpr int32_t WINDOW_MSEC = 2000;
constexpr int MAX_ANSWERS_PER_NETWORK = 5;
// 7 bytes are the 56 bits of the prefix.
constexpr size_t IP6_PREFIX_BYTES = 7;

// The /24 or /56 network of an address.
std::optional<netadr_t> NetworkOf(netadr_t address)
{
    switch (address.type) {
    case netadrtype_t::NA_IP:
        address.ip.back() = 0;
        return address;
    case netadrtype_t::NA_IP6:
        std::fill(address.ip6.begin() + IP6_PREFIX_BYTES, address.ip6.end(), 0);
        return address;
    default:
        return std::nullopt;
    }
}

bool IsLogDue(int32_t& lastTime)
{
    // The times start at minus one interval, so a message is due even at time 0: 0 + 1000 is not
    // below 1000.
    if (svs.time - lastTime < FloodGuard::LOG_INTERVAL_MSEC) {
        return false;
    }
    lastTime = svs.time;
    return true;
}

} // namespace

bool SV_CheckDRDoS(const netadr_t& from)
{
    if (Sys_IsLANAddress(from)) {
        return false;
    }
    const std::optional<netadr_t> network = NetworkOf(from);
    if (!network) {
        // Neither IPv4 nor IPv6: there is no network to count by.
        return true;
    }

    FloodGuard& guard = svs.floodGuard;
    size_t recent = 0;
    int recentFromNetwork = 0;
    for (const FloodGuard::Receipt& receipt : guard.infoReceipts) {
        if (receipt.time != 0 && receipt.time + WINDOW_MSEC > svs.time) {
            recent++;
            recentFromNetwork += NET_CompareBaseAdrMask(receipt.network, *network);
        }
    }

    // Past this test at least one receipt is unused or expired, so the one with the smallest time
    // can be overwritten without losing a recent one.
    if (recent == guard.infoReceipts.size()) {
        if (IsLogDue(guard.lastFloodLogTime)) {
            netLog.Notice("Detected flood of getinfo/getstatus connectionless packets");
        }
        return true;
    }
    // The sixth query of a network within two seconds is the first to be refused.
    if (recentFromNetwork >= MAX_ANSWERS_PER_NETWORK) {
        if (IsLogDue(guard.lastAttackLogTime)) {
            netLog.Notice(
                "Possible DRDoS attack to address %i.%i.%i.%i, ignoring getinfo/getstatus connectionless packet",
                from.ip[0], from.ip[1], from.ip[2], from.ip[3]);
        }
        return true;
    }
    *std::ranges::min_element(guard.infoReceipts, {}, &FloodGuard::Receipt::time) = {*network, svs.time};
    return false;
}
