// Reading a snapshot, which is coded against an earlier one.
#pragma once

#include "network/coding/message.h"

// Reads the operation svc_snapshot. One whose base is no longer held is read and thrown away.
void CL_ParseSnapshot(msg_t& msg);

// With "cl_shownet" at 2 or more, logs what the byte just read introduces.
void CL_TraceRead(const msg_t& msg, std::string_view what);
