// Entity states, player states and user commands, coded as differences from a state that the receiver already has.
// All of them need a message in Huffman mode. Main thread only.

#pragma once

#include "network/coding/message.h"
#include "network/records/entity_state.h"
#include "network/records/net_field.h"
#include "network/records/player_state.h"
#include "network/records/user_command.h"

struct cvar_t;

// Asks for a trace of the coded fields, and of the messages that the client reads. Null until Netchan_Prepare.
extern cvar_t* cl_shownet;

// In wire order.
extern NetcodeTable entityStateFields;
extern NetcodeTable playerStateFields;
extern int playerStateSize;

// A null `to` removes `from`; a null `from` stands for all zeros. Without force an unchanged entity writes nothing.
void MSG_WriteDeltaEntity(msg_t& msg, const entityState_t* from, const entityState_t* to, bool force);

// Reads what follows the entity number. A removed entity comes back zeroed, with the number ENTITYNUM_NONE.
void MSG_ReadDeltaEntity(msg_t& msg, const entityState_t& from, entityState_t& to, int number);

// Installs a game module's description of the player state; drops when it is not sound.
void MSG_InitNetcodeTables(NetcodeTable fields, int stateSize);

// A null `from` stands for all zeros. Both drop while no table is installed.
void MSG_WriteDeltaPlayerstate(msg_t& msg, const OpaquePlayerState* from, const OpaquePlayerState& to);
void MSG_ReadDeltaPlayerstate(msg_t& msg, const OpaquePlayerState* from, OpaquePlayerState& to);

void MSG_WriteDeltaUsercmd(msg_t& msg, const usercmd_t& from, const usercmd_t& to);
void MSG_ReadDeltaUsercmd(msg_t& msg, const usercmd_t& from, usercmd_t& to);

// Comparators over field indexes: negative when field a was changed more often than b, positive when less.
int qsort_entitystatefields(int a, int b);
int qsort_playerstatefields(int a, int b);
