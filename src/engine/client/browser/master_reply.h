// The contents of a master server's replies. Whatever is malformed ends the reading.
#pragma once

#include "network/address.h"

#include <optional>
#include <vector>

struct MasterPacketHeader {
    int number; // from 1
    int count;
    std::string label;
};

struct MasterReply {
    std::optional<MasterPacketHeader> header;
    std::vector<netadr_t> servers;
};

// Both take the whole datagram. Only an extended reply may list IPv6 addresses.
MasterReply CL_ParseMasterReply(std::string_view packet, bool extended);

// Dual-stack addresses; none when the packet is not of that form.
std::optional<std::vector<netadr_t>> CL_ParseServerLinks(std::string_view packet);
