// The arguments "[-4|-6] <server>", which several commands take.
#pragma once

#include "core/command/args.h"
#include "network/address.h"

#include <optional>

constexpr std::string_view SERVER_ARGUMENT_USAGE = "[-4|-6] <server>";

struct ServerArgument {
    std::string text;
    netadrtype_t family = netadrtype_t::NA_UNSPEC;
};

// None unless the command has one or two arguments.
std::optional<ServerArgument> CL_ParseServerArgument(const Cmd::Args& args);

// A missing port, or port 0, becomes PORT_SERVER. The result is of the type NA_BAD when the name is unknown.
netadr_t CL_ResolveServer(std::string_view text, netadrtype_t family = netadrtype_t::NA_UNSPEC);
