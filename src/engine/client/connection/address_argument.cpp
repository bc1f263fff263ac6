// The arguments by which a command names a server.
#include "client/connection/address_argument.h"

#include "core/log/log.h"

// Turns a command's arguments into a server name and address family, and resolves such a name to
// an address. An unknown family option only warns and leaves the family unspecified.
std::optional<ServerArgument> CL_ParseServerArgument(const Cmd::Args& args)
{
    if (args.Argc() == 2) {
        return ServerArgument{args.Argv(1)};
    }
    if (args.Argc() != 3) {
        return std::nullopt;
    }
    ServerArgument server{args.Argv(2)};
    if (args.Argv(1) == "-4") {
        server.family = netadrtype_t::NA_IP;
    } else if (args.Argv(1) == "-6") {
        server.family = netadrtype_t::NA_IP6;
    } else {
        Log::Warn("only -4 or -6 as address type understood.");
    }
    return server;
}

netadr_t CL_ResolveServer(std::string_view text, netadrtype_t family)
{
    netadr_t address;
    // Only a resolved address without a port gets the default one; a port given in the text stays.
    if (NET_StringToAdr(text, address, family) != ADDRESS_UNRESOLVED && address.port == 0) {
        Net::SetPort(address, PORT_SERVER);
    }
    return address;
}
