// The server lists of the browser, as they are kept in `cls`.
#pragma once

#include "network/address.h"

#include <array>

constexpr int MAX_OTHER_SERVERS = 128; // local ones, and favourites
constexpr int MAX_GLOBAL_SERVERS = 4096;

// The lists, by the numbers that the client game module uses.
enum serverSource_t : int32_t { SOURCE_LOCAL, SOURCE_GLOBAL, SOURCE_FAVORITES };

// The values of serverInfo_t::ping that are not a time.
constexpr int PING_UNKNOWN = -1;
constexpr int PING_UNANSWERED = 0;

struct serverInfo_t {
    netadr_t adr;
    char hostName[128] = {};
    int32_t load = 0; // -1 until known
    char mapName[128] = {};
    char game[128] = {};
    char label[32] = {}; // of the master's packet that listed it
    int32_t netType = 0;
    int32_t clients = 0;
    int32_t bots = 0;
    int32_t maxClients = 0;
    int32_t minPing = 0;
    int32_t maxPing = 0;
    int32_t ping = 0;
    bool visible = false; // belongs to the client game module; clearing a list keeps it
    int32_t friendlyFire = 0;
    int32_t needpass = 0;
    char gameName[128] = {};
};

struct serverLists_t {
    int numlocalservers = 0;
    std::array<serverInfo_t, MAX_OTHER_SERVERS> localServers;

    int numglobalservers = 0; // -1 from a request until the first reply
    std::array<serverInfo_t, MAX_GLOBAL_SERVERS> globalServers;

    // Those for which globalServers had no room.
    int numGlobalServerAddresses = 0;
    std::array<netadr_t, MAX_GLOBAL_SERVERS> globalServerAddresses;

    // The IPv4 and IPv6 addresses that belong to one server.
    int numServerLinks = 0;
    std::array<netadr_t, MAX_GLOBAL_SERVERS> serverLinks;

    int numfavoriteservers = 0;
    std::array<serverInfo_t, MAX_OTHER_SERVERS> favoriteServers;

    int32_t pingUpdateSource = SOURCE_LOCAL;

    // Of a master's reply that takes several packets.
    int32_t numMasterPackets = 0;
    uint32_t receivedMasterPackets = 0; // bit n - 1 for packet n
};
