// Which areas of the map a view hides, as snapshots carry it and as the renderer takes it.
#pragma once

#include "network/protocol.h"

#include <array>
#include <cstdint>

// One bit for each area of the map; a set bit hides the area.
using AreaMask = std::array<uint8_t, MAX_MAP_AREA_BYTES>;
