// What a snapshot says of itself before its player state and its entities. The server keeps it with each message it
// sends, the client with each snapshot of its ring, and the client module receives it with each snapshot.
#pragma once

#include "network/records/area_mask.h"

#include <cstdint>

struct snapshotHeader_t {
    int32_t serverTime = 0;    // in milliseconds
    int32_t snapFlags = 0;     // SNAPBIT_*
    int32_t areaByteCount = 0; // how many bytes of areaMask travel: (areas + 7) / 8
    AreaMask areaMask{};       // as the client reads it, 0 beyond the bytes that travelled
};
