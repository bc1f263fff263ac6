// The server's two records.
#include "server/state.h"

#include <algorithm>

// Holds the server's two records and converts between a slot's number and its element in
// svs.clients.
server_t sv;
serverStatic_t svs;

int SV_SlotCount()
{
    return static_cast<int>(svs.clients.size());
}

// The client must be an element of svs.clients, not a copy, as its position gives the number.
int SV_ClientNumber(const client_t& client)
{
    return static_cast<int>(&client - svs.clients.data());
}

client_t* SV_FindSlot(int clientNum)
{
    return clientNum >= 0 && clientNum < SV_SlotCount() ? &svs.clients[clientNum] : nullptr;
}

int SV_CountConnectedClients()
{
    return static_cast<int>(std::ranges::count_if(svs.clients, &client_t::IsConnected));
}
