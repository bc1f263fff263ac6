// Putting messages on a client's channel, in order and no faster than its rate.
#pragma once

#include "server/clients/client.h"

// The sequence number that a message written now will travel under.
int32_t SV_NextMessageSequence(const client_t& client);

// Ends the message and sends it, or queues it behind unsent fragments; then decides when the next one is due. A
// message that has overflowed, or one too many for the queue, drops the client instead.
void SV_SendMessageToClient(msg_t& msg, client_t& client);

// For a client that is due while its channel has unsent fragments.
void SV_SendNextFragment(client_t& client);
