// The sequenced channel between a client and a server. A message arrives whole and in order, or not at all; nothing
// is sent again here. Main thread only.

#pragma once

#include "network/packet.h"

// A message of this size or more is cut into fragments.
constexpr int FRAGMENT_SIZE = 1300;

struct netchan_t {
    netsrc_t sock = netsrc_t::NS_CLIENT;
    int32_t dropped = 0; // packets lost before the last accepted one
    netadr_t remoteAddress;
    int32_t mvport = 0; // tells apart clients behind one translated address

    int32_t incomingSequence = 0;
    int32_t outgoingSequence = 0;

    // The message being reassembled.
    int32_t fragmentSequence = 0;
    int32_t fragmentLength = 0;
    uint8_t fragmentBuffer[MAX_MSGLEN] = {};

    // The message being sent in fragments.
    bool unsentFragments = false;
    int32_t unsentFragmentStart = 0;
    int32_t unsentLength = 0;
    uint8_t unsentBuffer[MAX_MSGLEN] = {};
};

// Creates the cvars of the channel and of the message coders, and draws this process's port tag, "net_mvport". Part
// of start-up.
void Netchan_Prepare();

void Netchan_Setup(netsrc_t sock, netchan_t& chan, const netadr_t& address, int mvport);

// Sends a message, or only its first fragment. While unsentFragments is set, the owner calls
// Netchan_TransmitNextFragment and sends nothing new.
void Netchan_Transmit(netchan_t& chan, int length, const uint8_t* data);
void Netchan_TransmitNextFragment(netchan_t& chan);

// Takes a received packet. True when msg now holds a whole message: still in raw mode, positioned after the header.
bool Netchan_Process(netchan_t& chan, msg_t& msg);
