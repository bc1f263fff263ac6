// The client's three records, by lifetime: `cls` lasts for the process, `clc` for a connection or a demo, and `cl`
// for one game state. Main thread only.
#pragma once

#include "client/browser/server_lists.h"
#include "client/download/download_state.h"
#include "client/owned_text.h"
#include "filesystem/handles.h"
#include "network/channel.h"
#include "network/protocol.h"
#include "network/records/entity_state.h"
#include "network/records/player_state.h"
#include "network/records/snapshot_header.h"
#include "network/records/user_command.h"
#include "renderer/public/gl_config.h"
#include "vm/messages/client_state.h"

#include <array>
#include <string>
#include <vector>

struct fontInfo_t;

constexpr int CMD_BACKUP = 64;
constexpr int CMD_MASK = CMD_BACKUP - 1;
constexpr int MAX_JOYSTICK_AXIS = 6;
constexpr int DOUBLE_TAP_SLOTS = 6; // one per direction; 0 is "none"

// A fixed number of slots, addressed by an ever-growing sequence number.
template <typename T, size_t Size>
struct Ring : std::array<T, Size> {
    static_assert((Size & (Size - 1)) == 0, "sequence numbers wrap around, so the size must divide their range");

    T& operator[](int64_t sequence) { return this->data()[static_cast<size_t>(sequence) % Size]; }
    const T& operator[](int64_t sequence) const { return this->data()[static_cast<size_t>(sequence) % Size]; }
};

// The head of the snapshot, with areaMask and its byte count, comes first: one record serves server, client and module.
struct clSnapshot_t : snapshotHeader_t {
    bool valid = false; // false also when its delta base was not held
    int32_t messageNum = 0;
    int32_t deltaNum = 0; // the messageNum of its base, or -1
    int32_t ping = 0;
    OpaquePlayerState ps{};
    int32_t serverCommandNum = 0;        // the last server command that had arrived with it
    std::vector<entityState_t> entities; // ascending by number
};

// What the client remembers of a packet that it sent.
struct outPacket_t {
    int32_t cmdNumber = 0;
    int32_t serverTime = 0; // of its last user command
    int32_t realTime = 0;
};

struct clientActive_t {
    std::array<std::string, MAX_CONFIGSTRINGS> configstrings;
    std::array<entityState_t, MAX_GENTITIES> entityBaselines{};
    std::string mapname; // "maps/<name>.bsp"
    int32_t serverId = 0;
    int32_t timeoutCount = 0; // consecutive frames beyond "cl_timeout"

    Ring<clSnapshot_t, PACKET_BACKUP> snapshots; // by messageNum
    clSnapshot_t snap;                           // the newest valid one
    bool newSnapshots = false;                   // one has arrived since the frame last looked

    int32_t serverTime = 0;            // at which the module draws and user commands are stamped
    int32_t oldServerTime = 0;         // keeps serverTime from running backwards
    int32_t oldFrameServerTime = 0;    // snap.serverTime as the previous frame saw it
    int32_t serverTimeDelta = 0;       // estimate of server time minus cls.realTime
    bool extrapolatedSnapshot = false; // serverTime has caught up with the newest snapshot

    Ring<usercmd_t, CMD_BACKUP> cmds{};            // by command number
    int32_t cmdNumber = 0;                         // of the newest
    Ring<outPacket_t, PACKET_BACKUP> outPackets{}; // by the channel's outgoing sequence

    glm::vec3 viewAngles{};
    std::array<int, 2> mouseDx{}; // motion is summed into slot mouseIndex; the other holds the previous sample
    std::array<int, 2> mouseDy{};
    int mouseIndex = 0;
    std::array<int, MAX_JOYSTICK_AXIS> joystickAxis{};

    // Set by the client game module, for every new user command.
    int weaponValue = 0;
    int flagsValue = 0;
    float sensitivityFactor = 0;

    std::array<int, DOUBLE_TAP_SLOTS> dtPressedTime{};
    std::array<int, DOUBLE_TAP_SLOTS> dtReleasedTime{};
    int lastDoubleTap = 0;
};

struct clientConnection_t : downloadProgress_t {
    netadr_t serverAddress;
    netchan_t netchan; // set up by "connectResponse"
    std::string challenge;
    std::string serverMessage; // the server's last "print", for the connect screen
    int32_t connectPacketCount = 0;
    int32_t clientNum = 0;
    int32_t checksumFeed = 0;

    // In cls.realTime.
    int32_t connectTime = 0;
    int32_t lastPacketTime = 0;
    int32_t lastPacketSentTime = 0;

    // To the server.
    int32_t reliableSequence = 0;
    int32_t reliableAcknowledge = 0;
    Ring<std::string, MAX_RELIABLE_COMMANDS> reliableCommands;

    // From the server.
    int32_t serverMessageSequence = 0;
    int32_t serverCommandSequence = 0;
    int32_t lastExecutedServerCommand = 0; // the last one handed to the client game module
    Ring<std::string, MAX_RELIABLE_COMMANDS> serverCommands;

    std::string demoName;
    fileHandle_t demoFile = 0;
    bool demoRecording = false;
    bool demoPlaying = false;
    bool demoWaiting = false; // nothing is recorded until a snapshot without a base arrives
    bool firstDemoFrameSkipped = false;
    int32_t timeDemoFrames = 0;
    int32_t timeDemoStart = 0;    // Sys::Milliseconds at the first frame
    int32_t timeDemoBaseTime = 0; // server time of the first snapshot
};

struct clientStatic_t : serverLists_t, downloadNames_t {
    connectionState_t state = CONNSTATE_UNINITIALIZED;
    int32_t keyCatchers = 0;
    std::string servername;       // as given to "connect", or "loopback"
    std::string reconnectCommand; // empty after a local map start
    TextAuthor reconnectAuthor;   // who gave the connect text

    // In milliseconds.
    int32_t frameTime = 0;
    int32_t realFrameTime = 0;
    int32_t realTime = 0; // the sum of all frame times
    int32_t frameCount = 0;

    bool rendererStarted = false;
    bool uiStarted = false;
    bool cgameStarted = false; // the client game module holds a game

    glconfig_t glconfig{};
    glconfig2_t glconfig2{};
    int charGridShader = 0;
    int whiteShader = 0;
    int consoleShader = 0;
    fontInfo_t* consoleFont = nullptr;
    bool useCharGrid = false; // there is no console font
};

extern clientActive_t cl;
extern clientConnection_t clc;
extern clientStatic_t cls;

// Each puts its record back to its initial values.
void CL_ClearState();
void CL_ClearConnection();
void CL_ClearStatic();

// Whether cls.servername names the server inside this process.
bool CL_ServerIsLocal();
