// Players against brushes, in a hall whose floor is at 0.
#include "content/world/compile.h"
#include "content/world/shapes.h"
#include "shared/movement.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr float STANDING = 24; // the origin's height above the ground

class MovementTest : public testing::Test {
protected:
    MovementTest()
    {
        hall.cells = {{{{-256, -256, 0}, {1024, 256, 512}}, 0, 0, "floor", "wall", "ceiling"}};
        hall.materials["water"].contentFlags = Content::CONTENTS_WATER;
        Content::EncloseCells(hall);
        // One unit above standing height, so the player starts in the air and has to drop before
        // it stands.
        player.origin = {0, 0, STANDING + 1};
    }

    // Reaches from `west` to the hall's east end, so higher blocks added further east form steps.
    void AddBlock(float west, float height, const std::string& material = "stone")
    {
        Content::AddBlock(hall.main, material, {{west, -256, 0}, {1024, 256, height}});
    }

    // Compiles the hall as it is now and reads it back. Brushes added afterwards are not in
    // `world` until the next call.
    void Build() { world = Game::BrushWorld(WorldFile::Reader(Util::AsBytes(Content::Compile(hall).Bytes()), "hall")); }

    // Returns the greatest height reached.
    float Play(int msec, int frameMsec = 8)
    {
        float highest = player.origin.z;
        for (int elapsed = 0; elapsed < msec; elapsed += frameMsec) {
            // The time has to advance before the move, as the command's serverTime tells how far
            // to go. The last frame may overshoot: 2500 ms in steps of 16 plays 2512.
            command.serverTime += frameMsec;
            Game::MovePlayer(player, command, world, obstacles);
            highest = std::max(highest, player.origin.z);
        }
        return highest;
    }

    Content::World hall;
    Game::BrushWorld world;
    std::vector<Game::Obstacle> obstacles;
    Game::PlayerState player{};
    usercmd_t command{};
};

} // namespace

TEST_F(MovementTest, StairsAndRampsAreWalkedAtAnyFrameRateButALedgeIsNot)
{
    AddBlock(50, 100, "water");
    AddBlock(100, 16);
    AddBlock(116, 32);
    Content::AddWedge(hall.main, "stone", {{200, -256, 32}, {400, 256, 147}}, Content::EAST);
    AddBlock(400, 147);
    // A ledge of 20 stops the player, where the steps of 16 above did not.
    AddBlock(600, 147 + 20);
    Build();
    Play(200);

    for (const int frameMsec : {1, 3, 16, 100}) {
        command.forwardmove = 127;
        Play(2500, frameMsec);
        // The player's box reaches 15 to each side, so its centre stops 15 short of the ledge.
        EXPECT_NEAR(player.origin.x, 600 - 15, 0.2) << frameMsec;
        EXPECT_NEAR(player.origin.z, 147 + STANDING, 0.2) << frameMsec;

        command.forwardmove = -127;
        // Plays single frames, so that the ground flag is checked after each one on the way down.
        for (int i = 0; i < 3200 / frameMsec; i++) {
            Play(frameMsec, frameMsec);
            ASSERT_TRUE(player.moveFlags & Game::MOVE_ON_GROUND) << player.origin.x;
        }
        EXPECT_NEAR(player.origin.z, STANDING, 0.2) << frameMsec;
        player.origin.x = 0;
    }
}

TEST_F(MovementTest, OneJumpForEachPressAndEquallyHighAtAnyFrameRate)
{
    Build();
    for (const int frameMsec : {1, 8, 50}) {
        command.upmove = 0;
        // Releases the jump and lets the player land, so that the next press counts as a new one.
        Play(200);
        command.upmove = 127;
        EXPECT_NEAR(Play(1000, frameMsec) - STANDING, 49, 0.5) << frameMsec;
        // The button is still held. Had that caused a second jump, the greatest height would be 49
        // again.
        EXPECT_NEAR(Play(1000, frameMsec) - STANDING, 0, 0.2) << frameMsec;
    }
}

TEST_F(MovementTest, DoorBlocksUntilItHasRisenAndWallsDeflect)
{
    Content::AddBlock(hall.submodels.emplace_back(), "door", {{100, -256, 0}, {116, 256, 128}});
    Build();
    // Raised by 50, the door still blocks, while 60 below lets the player through, so the player's
    // height lies between.
    obstacles = {{1, {0, 0, 50}}};
    Game::SetViewAngles(player, command, {0, 45, 0});
    command.forwardmove = 127;
    Play(2000);
    EXPECT_NEAR(player.origin.x, 100 - 15, 0.2);
    // Walking at 45 degrees, the player slides north along the door until the hall's wall stops it
    // too.
    EXPECT_NEAR(player.origin.y, 256 - 15, 0.2);

    obstacles = {{1, {0, 0, 60}}};
    Play(1000);
    EXPECT_GT(player.origin.x, 200);
}

TEST_F(MovementTest, NoInputLeavesTheHallOrEntersABrush)
{
    Content::AddWedge(hall.main, "stone", {{100, -256, 0}, {300, 0, 100}}, Content::EAST);
    Content::AddWedge(hall.main, "stone", {{-256, 100, 0}, {-200, 256, 200}}, Content::WEST);
    AddBlock(400, 40);
    Build();
    // A fixed seed, so a failure comes back at the same step.
    std::mt19937 random(3);
    for (int i = 0; i < 3000; i++) {
        command.angles[1] = static_cast<int32_t>(random());
        command.forwardmove = static_cast<int8_t>(random());
        command.rightmove = static_cast<int8_t>(random());
        command.upmove = static_cast<int8_t>(random());
        Play(300, 1 + random() % 60);
        const glm::vec3 at = player.origin;
        ASSERT_TRUE(at.x > -241 && at.x < 1009 && std::abs(at.y) < 241) << i;
        // The ramp rises 100 over 200 units from x = 100. The box's east edge leads by 15, so the
        // height under it is (x - 85) / 2: at x = 185 the feet must be above 50.
        const bool overRamp = at.x > 85 && at.x < 285 && at.y < 15;
        ASSERT_GT(at.z - STANDING, overRamp ? (at.x - 85) / 2 : at.x > 385 ? 40 : 0) << i;
    }
}
