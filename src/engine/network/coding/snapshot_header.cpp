// The head of a snapshot message.
#include "network/coding/snapshot_header.h"

#include "core/error.h"

void MSG_WriteSnapshotHeader(msg_t& msg, const snapshotHeader_t& header, int deltaAge)
{
    MSG_WriteLong(msg, header.serverTime);
    // Travels as one byte, so only ages from 0 to 255 arrive unchanged.
    MSG_WriteByte(msg, deltaAge);
    MSG_WriteByte(msg, header.snapFlags);
    MSG_WriteByte(msg, header.areaByteCount);
    MSG_WriteData(msg, header.areaMask.data(), header.areaByteCount);
}

int MSG_ReadSnapshotHeader(msg_t& msg, snapshotHeader_t& header)
{
    header.serverTime = MSG_ReadLong(msg);
    const int deltaAge = MSG_ReadByte(msg);
    header.snapFlags = MSG_ReadByte(msg);
    return deltaAge;
}

void MSG_ReadSnapshotAreaMask(msg_t& msg, snapshotHeader_t& header)
{
    header.areaByteCount = MSG_ReadByte(msg);
    // The negative case is a length read past the end, which gives -1. The check must come before
    // the length is used to fill the mask.
    if (header.areaByteCount < 0 || header.areaByteCount > MAX_MAP_AREA_BYTES) {
        Sys::Drop("CL_ParseSnapshot: Invalid size %d for areamask.", header.areaByteCount);
    }
    // Clears bytes beyond the new length, which could otherwise keep values from an earlier use of
    // the header.
    header.areaMask = {};
    MSG_ReadData(msg, header.areaMask.data(), header.areaByteCount);
}
