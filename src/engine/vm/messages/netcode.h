// The engine's question to either module how player states travel over the network.
#pragma once

#include "network/records/net_field.h"
#include "vm/messages/common.h"

template <>
struct Util::SerializeTraits<netField_t>
    : Util::SerializeMembers<netField_t, &netField_t::bits, &netField_t::offset, &netField_t::name> {
};

namespace VM {

enum MiscCall : uint16_t {
    SGAME_MSG_NETCODE_TABLES = 0,
};

// -> (the player state's fields, its size in bytes)
using GetNetcodeTablesMsg = Sync<MAJOR_MISC, SGAME_MSG_NETCODE_TABLES, Reply<NetcodeTable, int>>;

} // namespace VM
