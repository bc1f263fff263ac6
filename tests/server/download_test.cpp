// Packages for clients that lack them.
#include "server/server_fixture.h"

#include <filesystem>
#include <random>

using testing::HasSubstr;

namespace {

// Starts each test with a server that has the package extra_1 and a client that has received its
// first game state but does not play yet, the stage at which downloads are asked for.
class DownloadTest : public ServerTest {
protected:
    void SetUp() override
    {
        // The fixed seed gives the same bytes on each run, and random ones show up a block that is
        // lost, repeated or out of place.
        std::mt19937 random(1);
        std::ranges::generate(content, random);
        fs.Home().Write("pkg/extra_1.hpk", content);
        fs.AddPak("loose_1.hpkdir/", {{"file", "text"}});
        StartMap();
        // Set before connecting, or the client would go on into the game after the game state.
        client.playing = false;
        client.Connect();
        ASSERT_TRUE(RunUntil([&] { return client.gameStates == 1; }));
    }

    // At 2048 bytes a block this is 48 full blocks and one of 1696, numbered 0 to 48. SetUp
    // overwrites the zeros, so the length given here is the package's size.
    std::string content = std::string(100000, '\0');
    RemoteClient& client = AddClient();
};

} // namespace

TEST_F(DownloadTest, PackageArrivesWholeDespiteLossAndAMapChange)
{
    // Nothing is being sent yet. Acknowledging block 0 is tolerated then, while a higher number
    // drops the client.
    client.Command("nextdl 0");
    client.Command("download extra_1.hpk");
    // Far enough in that blocks are under way, and well short of the end, so both the loss and the
    // map change fall in the middle.
    ASSERT_TRUE(RunUntil([&] { return client.downloaded.size() > 20000; }));
    // What is sent during these ten frames is lost and has to be sent again.
    client.deaf = true;
    Run(10);
    client.deaf = false;
    StartMap();
    ASSERT_TRUE(RunUntil([&] { return client.downloadComplete; }, 1000));
    EXPECT_TRUE(client.downloaded == content);

    // 100000 / 2048 + 1 is 49, the number after the last block of data, which marks the end.
    client.Command(Str::Format("nextdl %d", content.size() / 2048 + 1)); // the end again
    client.Command("donedl");
    client.playing = true;
    EXPECT_TRUE(RunUntil([&] { return client.gameStates == 2 && client.snapshot; }));
}

TEST_F(DownloadTest, AStaleEndBeforeTheFileOpensEndsTheRequestQuietly)
{
    client.Command("download extra_1.hpk");
    client.Command("nextdl 0"); // the end of an earlier download, late
    ASSERT_TRUE(RunUntil([&] { return log.Contains("file \"extra_1.hpk\" completed"); }));
    Run(10);
    EXPECT_EQ(client.downloaded, "");
    EXPECT_EQ(client.downloadRefusal, "");
    EXPECT_FALSE(client.Heard("disconnect"));
}

TEST_F(DownloadTest, OnlyPackagesAreServed)
{
    const auto refusalOf = [&](const std::string& name) {
        // Cleared so that the wait below ends with the answer to this request, not with an earlier
        // one.
        client.downloadRefusal.clear();
        client.Command("download " + name);
        EXPECT_TRUE(RunUntil([&] { return !client.downloadRefusal.empty(); })) << name;
        return client.downloadRefusal;
    };
    // A path that climbs out, a package that is a directory, one that does not exist, and a file
    // that is no package. All get the same answer, so it does not tell which of them exist.
    for (const std::string name : {"../pkg/extra_1.hpk", "loose_1.hpk", "extra_2.hpk", "config/autogen.cfg"}) {
        EXPECT_EQ(refusalOf(name), "File \"" + name + "\" not found on server for autodownloading.\n");
    }
    Set("sv_allowDownload", "0");
    EXPECT_THAT(refusalOf("extra_1.hpk"), HasSubstr("autodownloading is disabled"));
    EXPECT_EQ(client.downloaded, "");
}

TEST_F(DownloadTest, ShrinkingFileEndsTheDownloadAndASkippedBlockTheClient)
{
    client.Command("download extra_1.hpk");
    // The download has to be running with the old size before the file is cut.
    ASSERT_TRUE(RunUntil([&] { return !client.downloaded.empty(); }));
    std::filesystem::resize_file(fs.Home().Path("pkg/extra_1.hpk"), 50000);
    ASSERT_TRUE(RunUntil([&] { return !client.downloadRefusal.empty(); }));
    EXPECT_FALSE(client.downloadComplete);

    client.Command("download extra_1.hpk");
    // Gives the second request time to get going, so that the number sent next is compared with a
    // running download.
    Run(4);
    client.Command("nextdl 2");
    EXPECT_TRUE(RunUntil([&] { return client.Heard("disconnect \"broken download\""); }));
}

TEST_F(DownloadTest, AcknowledgementOfWhatWasNotSentDropsTheClient)
{
    RemoteClient& early = AddClient();
    early.playing = false;
    early.Connect();
    ASSERT_TRUE(RunUntil([&] { return early.gameStates == 1; }));
    early.Command("nextdl 1"); // nothing is being sent

    client.Command("download extra_1.hpk");
    ASSERT_TRUE(RunUntil([&] { return !client.downloaded.empty(); }));
    client.Command("nextdl 1000"); // past the end of the file
    // Each is dropped for itself: one had no download, the other had one and ran ahead of it.
    for (const RemoteClient* dropped : {&early, &client}) {
        EXPECT_TRUE(RunUntil([&] { return dropped->Heard("disconnect \"broken download\""); }));
    }
}

TEST_F(DownloadTest, FailedRedirectFallsBackOnce)
{
    Set("sv_wwwDownload", "1");
    Set("sv_wwwBaseURL", "first.example/pkg");
    Set("sv_wwwFallbackURL", "second.example");
    const auto attempt = [&](const std::string& outcome) {
        // Emptied first, so that the wait sees the redirect for this request.
        client.redirect.clear();
        client.Command("download extra_1.hpk");
        EXPECT_TRUE(RunUntil([&] { return !client.redirect.empty(); }));
        client.Command("wwwdl ack");
        client.Command("wwwdl " + outcome);
        Run(2);
        return client.redirect;
    };
    // The address is followed by the size and a number of flags; the fallback is announced with
    // zeros for both.
    EXPECT_EQ(attempt("FAIL"), "first.example/pkg/extra_1.hpk 100000 18");
    EXPECT_EQ(attempt("done"), "second.example/extra_1.hpk 0 0");
    // The first failure led to the fallback for one request. After that request the base address
    // is used again, until this failure.
    EXPECT_EQ(attempt("chkfail"), "first.example/pkg/extra_1.hpk 100000 18");
    // One from SetUp and two more during the three attempts.
    EXPECT_EQ(client.gameStates, 3);

    Set("sv_wwwFallbackURL", "");
    client.Command("download extra_1.hpk");
    // The failed check calls for the fallback, and as none is set now, the server sends the blocks
    // itself.
    EXPECT_TRUE(RunUntil([&] { return !client.downloaded.empty(); }));
    // No redirect is open any more, so this report is out of turn and costs the client its place.
    client.Command("wwwdl done");
    EXPECT_TRUE(RunUntil([&] { return client.Heard("disconnect \"SV_WWWDownload: unexpected wwwdl done\""); }));
}

TEST_F(DownloadTest, QueuedGameStatesArriveInOrderUntilThereAreTooMany)
{
    sv.configstrings[100] = std::string(4000, 'x');
    // No frame is run in this loop, so the game states pile up: five and the one from SetUp make
    // six.
    for (int i = 0; i < 5; i++) {
        client.Command("donedl");
    }
    EXPECT_TRUE(RunUntil([&] { return client.gameStates == 6; }));
    // The client has acknowledged the message of the last game state, not of one before it.
    EXPECT_EQ(svs.clients[0].gamestateMessageNum, client.messageAcknowledge);

    // With the long string in each, 120 game states come to about 480,000 characters, more than
    // may wait for one client.
    for (int i = 0; i < 120; i++) {
        client.Command("donedl");
    }
    EXPECT_TRUE(RunUntil([&] { return client.Heard("disconnect \"Msg overflowed\""); }));
}
