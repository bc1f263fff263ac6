// What a client gets to see of the world.
#pragma once

#include "server/clients/client.h"

// Stores the client's player state and visible areas in the frame, and its visible entities in svs.snapshotEntities.
// Drops when the module's data names an entity that cannot exist.
void SV_FillSnapshotFrame(const client_t& client, clientSnapshot_t& frame);
