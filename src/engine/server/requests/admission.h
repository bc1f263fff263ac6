// The two requests by which a client gets a slot.
#pragma once

#include "core/command/args.h"
#include "network/address.h"

// "getchallenge"
void SVC_GetChallenge(const netadr_t& from, const Cmd::Args& args);

// "connect USERINFO"
void SVC_DirectConnect(const netadr_t& from, const Cmd::Args& args);
