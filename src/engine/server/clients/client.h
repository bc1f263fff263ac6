// The record of one client slot.
#pragma once

#include "filesystem/file.h"
#include "network/channel.h"
#include "network/protocol.h"
#include "network/records/snapshot_header.h"
#include "network/records/user_command.h"
#include "vm/messages/sgame_data.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

constexpr int MAX_CLIENTS = 64;

// In place of a message number: the next snapshot is coded against nothing.
constexpr int32_t NO_DELTA_BASE = -1;

// Compared by order.
enum clientSlotState_t {
    CS_FREE,
    CS_ZOMBIE,    // dropped; kept for a while so that its last messages can still go out
    CS_CONNECTED, // admitted, but without the game state
    CS_PRIMED,    // has been sent the game state; its first user command will make it active
    CS_ACTIVE,
};

// What one message told a client, kept as a base for later deltas and to measure the ping.
// The head of the snapshot, with its time and flags, comes first: one record serves server, client and module.
struct clientSnapshot_t : snapshotHeader_t {
    OpaquePlayerState ps{};
    int32_t entityCount = 0;
    int32_t firstEntity = 0; // in svs.snapshotEntities, by ascending entity number
    int32_t messageSent = 0;
    int32_t messageAcked = 0; // -1 while on its way
    int32_t messageSize = 0;
};

// A finished message that waits behind the fragments of an earlier one.
using netchanQueueEntry_t = std::vector<uint8_t>;

constexpr int DOWNLOAD_BLOCK_SIZE = 2048;
constexpr int DOWNLOAD_WINDOW = 8;

// A package on its way over the channel. Blocks are numbered from 0; an empty one ends the file.
struct channelDownload_t {
    FS::File file;
    int32_t downloadSize = 0;
    int32_t downloadCount = 0;     // bytes read
    int32_t downloadAckBlock = 0;  // the next to be acknowledged
    int32_t downloadSendBlock = 0; // the next to be sent
    int32_t downloadReadBlock = 0; // the next to be read
    bool downloadEndQueued = false;
    int32_t downloadLastSend = 0; // or the last acknowledgement, if later
    std::array<std::vector<uint8_t>, DOWNLOAD_WINDOW> downloadBuffers;

    std::vector<uint8_t>& Block(int32_t number) { return downloadBuffers[number % DOWNLOAD_WINDOW]; }
};

// Times are values of svs.time.
struct client_t {
    bool IsConnected() const { return state >= CS_CONNECTED; }
    bool IsBot() const { return state == CS_ACTIVE && netchan.remoteAddress.type == netadrtype_t::NA_BOT; }
    bool IsLocal() const { return netchan.remoteAddress.type == netadrtype_t::NA_LOOPBACK; }
    bool IsDownloading() const { return !downloadName.empty(); }

    std::string& ReliableCommand(int32_t sequence) { return reliableCommands[sequence & (MAX_RELIABLE_COMMANDS - 1)]; }
    clientSnapshot_t& Frame(int32_t sequence) { return frames[sequence & PACKET_MASK]; }

    clientSlotState_t state = CS_FREE;
    std::string userinfo;
    std::string name;
    std::string pubkey;              // the modulus, in hexadecimal
    gameEntity_t* gentity = nullptr; // in the module's shared memory

    // Server commands, repeated in every message until the client acknowledges them.
    std::array<std::string, MAX_RELIABLE_COMMANDS> reliableCommands;
    int32_t reliableSequence = 0;
    int32_t reliableAcknowledge = 0;
    int32_t reliableSent = 0;

    // The last of each kind that was executed.
    usercmd_t lastUserCommand{};
    int32_t lastClientCommand = 0;
    std::string lastClientCommandString;
    int32_t nextCommandTime = 0; // of the flood limit

    // Sequence numbers of messages to the client.
    int32_t messageAcknowledge = 0;
    int32_t gamestateMessageNum = 0;
    int32_t deltaBaseMessage = 0;
    std::array<clientSnapshot_t, PACKET_BACKUP> frames;

    int32_t lastPacketTime = 0;
    int32_t lastConnectTime = 0;
    int32_t timeoutCount = 0; // frames in a row past the time-out
    int32_t ping = 0;

    int32_t rate = 0;             // bytes a second
    int32_t snapshotInterval = 0; // milliseconds
    int32_t nextSnapshotTime = 0;
    bool rateLimited = false; // the rate, not the interval, decided nextSnapshotTime

    netchan_t netchan;
    std::deque<netchanQueueEntry_t> netchanQueue; // empty unless the channel has unsent fragments

    std::string downloadName; // of the package asked for; empty for none
    channelDownload_t download;
    int32_t downloadNotices = 0; // the log lines that the request still owes
    std::string redirectAddress;
    bool httpRedirected = false;
    bool httpFetching = false;    // the client has acknowledged the redirect
    bool httpFallbackDue = false; // it has reported a failure
};
