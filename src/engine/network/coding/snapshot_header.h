// The head of the operation svc_snapshot, which the server writes and the client reads: the server time as a long,
// then as bytes the age of the delta base, the flags and the area mask's length, and then the mask's bytes.
#pragma once

#include "network/coding/message.h"
#include "network/records/snapshot_header.h"

// deltaAge is the number of messages between the delta base and this one, 0 for a snapshot without a base.
void MSG_WriteSnapshotHeader(msg_t& msg, const snapshotHeader_t& header, int deltaAge);

// The head is read in two steps, the server time, age and flags first and then the area mask, because the client
// judges the delta base in between: a snapshot without a base may start a demo even when its mask is then refused.

// Reads the server time and the flags; returns the age of the delta base, -1 past the end.
int MSG_ReadSnapshotHeader(msg_t& msg, snapshotHeader_t& header);

// Reads the area mask. Drops on one longer than MAX_MAP_AREA_BYTES.
void MSG_ReadSnapshotAreaMask(msg_t& msg, snapshotHeader_t& header);
