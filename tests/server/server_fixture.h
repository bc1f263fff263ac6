// A server in the test's own process, on a loopback port, with a clock that only the test advances.
//
// Its map "rooms" is a corridor along x with a door at 0. From west to east: a nook (cluster 2, which no other sees),
// the west room (cluster 0, area 0) and the east room (cluster 1, area 1). Players start at -400 and 400 in turn,
// facing the door.
#pragma once

#include "core/cvar/registry.h"
#include "server/remote_client.h"
#include "server/state.h"
#include "support/log_capture.h"
#include "support/scratch_file_system.h"

#include <gmock/gmock.h>

#include <functional>
#include <list>

class ServerTest : public testing::Test {
protected:
    static constexpr int FRAME_MSEC = 25;
    static constexpr int DOOR = 64; // its entity

    static void SetUpTestSuite();
    ServerTest();
    ~ServerTest() override;

    // Forced, as the player's, and until the end of the test.
    void Set(const std::string& cvar, std::string_view value);

    // In a frame of its own. Returns what was logged.
    std::string Console(std::string_view command);

    void StartMap();

    // With the module of relay/relay.cpp in place of the game.
    void StartRelay();

    RemoteClient& AddClient(const std::string& address = "127.0.0.1");

    // A client that has its first snapshot.
    RemoteClient& Join(std::string_view userinfo = "\\name\\Ada");

    void Run(int frames = 1);
    [[nodiscard]] bool RunUntil(const std::function<bool()>& condition, int maxFrames = 400);

    Support::LogCapture log;
    Support::ScratchFileSystem fs;

private:
    std::map<std::string, std::string> previousCvars;
    std::list<RemoteClient> clients;
};
