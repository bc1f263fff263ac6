// Limits the answers to status queries. They are far longer than the queries, whose sender can be forged, so they
// could be aimed at a third party.
#pragma once

#include "network/address.h"

struct FloodGuard {
    static constexpr int32_t LOG_INTERVAL_MSEC = 1000;

    struct Receipt {
        netadr_t network; // the sender without its host part
        int32_t time = 0; // 0 while unused
    };

    std::array<Receipt, 48> infoReceipts;
    int32_t lastFloodLogTime = -LOG_INTERVAL_MSEC;
    int32_t lastAttackLogTime = -LOG_INTERVAL_MSEC;
};

// True when the query must go unanswered; otherwise it is counted. The local network is never limited.
bool SV_CheckDRDoS(const netadr_t& from);
