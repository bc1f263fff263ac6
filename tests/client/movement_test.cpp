// From button commands to user commands.
#include "client/client_fixture.h"
#include "client/input/key_state.h"
#include "client/movement/buttons.h"
#include "client/movement/user_command.h"
#include "core/common.h"

namespace {

class Movement : public ClientTest {
protected:
    Movement()
    {
        // Button state is global, so each test starts from cleared buttons and with one frame
        // already made.
        CL_ClearButtons();
        Frame(1000);
    }

    // Runs a command as if a key had caused it. The key data is valid only while the command runs,
    // so a later command without a key does not pick up this key and time.
    static void Key(int scancode, const char* command, int msecAfterFrame = 0)
    {
        plusCommand.key = {Keyboard::Key::Kind::SCANCODE, scancode};
        plusCommand.time = com_frameTime + msecAfterFrame;
        plusCommand.valid = true;
        Cmd::ExecuteCommand(command);
        plusCommand.valid = false;
    }

    static usercmd_t Frame(int msec)
    {
        com_frameTime += msec;
        cls.frameTime = msec;
        CL_CreateUserCommand();
        return cl.cmds[cl.cmdNumber];
    }
};

TEST_F(Movement, AButtonCountsForTheTimeThatAnyKeyHeldIt)
{
    // A command with no key data behind it moves nothing in this frame.
    Cmd::ExecuteCommand("+forward");
    EXPECT_EQ(Frame(20).forwardmove, 0);
    // Pressed 10 ms into a frame of 20 ms, the key counts for half of it: 127 * 10 / 20 gives 63.
    Key(4, "+forward", 10);
    EXPECT_EQ(Frame(20).forwardmove, 63);
    // Key 5 takes over before key 4 lets go, so the button is held for the whole frame. Released 5
    // ms into the next one, it gives 127 * 5 / 20, which is 31.
    Key(5, "+forward");
    Key(4, "-forward");
    EXPECT_EQ(Frame(20).forwardmove, 127);
    Key(5, "-forward", 5);
    EXPECT_EQ(Frame(20).forwardmove, 31);
}

TEST_F(Movement, TheSecondTapIsReportedOnce)
{
    std::vector<int> taps;
    for (const char* command : {"+back", "-back", "+back", "-back", "+back"}) {
        Key(4, command);
        taps.push_back(Frame(20).doubleTap);
    }
    // The second press reports in its own frame only. The third press does not pair with the
    // second, so it reports nothing.
    EXPECT_THAT(taps, testing::ElementsAre(0, 0, 4, 0, 0));
}

TEST_F(Movement, WildInputStaysInRange)
{
    Support::RunScript("j_up_axis 1000000; j_side_axis -1");
    cl.joystickAxis.fill(100);
    cl.sensitivityFactor = 1;
    cl.mouseDy[cl.mouseIndex] = 1000000;
    // Axis numbers outside the range must not be used as indices. The huge mouse movement stops at
    // a pitch of 16384, a quarter of the 65536 steps of a full turn, or 90 degrees.
    const usercmd_t cmd = Frame(0);
    EXPECT_EQ(cmd.upmove, 0);
    EXPECT_EQ(cmd.forwardmove, -25);
    EXPECT_EQ(cmd.angles[PITCH], 16384);
}

} // namespace
