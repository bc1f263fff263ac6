// Reliable commands from the server to its clients.
#pragma once

#include "core/text/format.h"
#include "server/clients/client.h"

// SV_SendServerCommand discards a longer one.
constexpr size_t MAX_SERVER_COMMAND_LENGTH = 1022;

// Drops the client when too many commands are unacknowledged.
void SV_AddServerCommand(client_t& client, std::string_view text);

// A null client stands for every human client that has been sent the game state.
void SV_SendServerCommand(client_t* client, std::string_view text);

template <typename First, typename... Rest>
void SV_SendServerCommand(client_t* client, std::string_view format, const First& first, const Rest&... rest)
{
    SV_SendServerCommand(client, Str::Format(format, first, rest...));
}

// Writes all the commands that the client has not acknowledged.
void SV_WritePendingServerCommands(client_t& client, msg_t& msg);
