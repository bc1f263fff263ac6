// Datagrams to and from the open sockets.

#pragma once

#include "core/byte_reader.h"
#include "network/address.h"

#include <optional>

// Sends nothing when the socket for the address is closed. An address that has no network form is a fatal error.
void Sys_SendPacket(Util::ByteSpan packet, const netadr_t& to);

// Takes at most one datagram, without waiting. Its bytes last until the next call.
std::optional<Util::ByteSpan> Sys_GetPacket(netadr_t& from);
