// Keeps track of which areas are connected through open portals (doors).
#include "core/cvar/cvar.h"
#include "core/error.h"
#include "server/collision/queries.h"

#include <algorithm>
#include <climits>

namespace {

// The areas form a graph in which a positive count in cm.areaPortals joins two of them.
// CM_AdjustAreaPortalState changes the counts and then floods again, which gives areas that reach
// one another the same flood number. CM_AreasLinked and CM_WriteAreaMask only compare those
// numbers, so they depend on a flood after the last change.
Cvar::Cvar<bool> cm_noAreas("cm_noAreas", "Ignore the areas (ie make them all connected)", Cvar::CHEAT, false);

int AreaCount()
{
    return static_cast<int>(cm.areas.size());
}

bool IsArea(int area)
{
    return area >= 0 && area < AreaCount();
}

int32_t& PortalCount(int from, int to)
{
    return cm.areaPortals[from * AreaCount() + to];
}

void CM_FloodArea_r(int number, int floodNumber)
{
    cArea_t& area = cm.areas[number];
    // A current stamp means this flood has already been here, which also ends the recursion on
    // cycles.
    if (area.floodValid == cm.floodValid) {
        if (area.floodNum != floodNumber) {
            Sys::Drop("FloodArea_r: reflooded");
        }
        return;
    }

    area = {floodNumber, cm.floodValid};
    for (int other = 0; other < AreaCount(); ++other) {
        if (PortalCount(number, other) > 0) {
            CM_FloodArea_r(other, floodNumber);
        }
    }
}

} // namespace

void CM_FloodAllAreas()
{
    // A new stamp makes the marks of earlier floods stale without clearing them.
    ++cm.floodValid;
    int floodNumber = 0;
    for (int area = 0; area < AreaCount(); ++area) {
        if (cm.areas[area].floodValid != cm.floodValid) {
            CM_FloodArea_r(area, ++floodNumber);
        }
    }
}

void CM_AdjustAreaPortalState(int area1, int area2, bool open)
{
    if (!IsArea(area1) || !IsArea(area2)) {
        Sys::Drop("CM_AdjustAreaPortalState: bad area number");
    }

    // Closing a portal that is not open changes nothing. Two open doors between the same areas
    // count 2, so closing one leaves 1 and the areas stay linked.
    if (open || PortalCount(area2, area1) != 0) {
        const int change = open ? 1 : -1;
        PortalCount(area1, area2) += change;
        PortalCount(area2, area1) += change;
        if (PortalCount(area2, area1) < 0) {
            Sys::Drop("CM_AdjustAreaPortalState: negative reference count");
        }
    }
    CM_FloodAllAreas();
}

bool CM_AreasLinked(int area1, int area2)
{
    if (cm_noAreas.Get()) {
        return true;
    }
    // A negative number answers false, while one past the end drops.
    if (area1 < 0 || area2 < 0) {
        return false;
    }
    if (!IsArea(area1) || !IsArea(area2)) {
        Sys::Drop("area >= cm.numAreas");
    }
    return cm.areas[area1].floodNum == cm.areas[area2].floodNum;
}

int CM_WriteAreaMask(std::span<uint8_t, MAX_AREA_MASK_BYTES> mask, int area)
{
    const int length = (AreaCount() + CHAR_BIT - 1) / CHAR_BIT;
    if (area == WorldFile::NO_AREA || cm_noAreas.Get()) {
        std::fill_n(mask.begin(), length, UINT8_MAX);
        return length;
    }

    for (int other = 0; other < AreaCount(); ++other) {
        if (CM_AreasLinked(area, other)) {
            // Bits are only added, so what the mask held before stays. Area 10 sets bit 2 of byte
            // 1.
            mask[other / CHAR_BIT] |= 1 << (other % CHAR_BIT);
        }
    }
    return length;
}
