// From SDL's events and virtual devices to the engine's events.
#include "client/input/input_test.h"
#include "client/services.h"
#include "client/state.h"
#include "core/cvar/legacy_cvar.h"
#include "sys/sdl_input/input.h"

namespace {

// Puts raw events into SDL's queue, or moves a virtual device, and compares the string that Pump
// makes of what the engine posts.
class InputPump : public InputTest {
protected:
    void TearDown() override
    {
        // Cvars outlive a test, so the joystick is switched off again before the next SetUp calls
        // IN_Init.
        Cvar_Set("in_joystick", "0");
        InputTest::TearDown();
    }

    static void PushKey(uint32_t type, SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod = 0, uint8_t repeat = 0)
    {
        SDL_Event event{};
        event.key.type = type;
        event.key.repeat = repeat;
        event.key.keysym = {scancode, keycode, mod, 0};
        SDL_PushEvent(&event);
    }

    static void PushText(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        SDL_PushEvent(&event);
    }

    // Has the engine open a virtual device.
    SDL_Joystick* PlugIn(SDL_JoystickType type, int axes, int buttons, int hats)
    {
        // SDL holds back joystick events while no window of the program has the focus, unless this
        // hint allows them.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_Init(SDL_INIT_JOYSTICK);
        const int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        Cvar_Set("in_joystick", "1");
        Cvar_Set("in_joystickNo", std::to_string(index));
        // SetUp has already called IN_Init once. It runs again here to take up the two cvars just
        // set, and the Pump after it discards what plugging in has posted.
        IN_Init(window);
        Pump();
        // The engine opens the device, not this method. The device index leads to the instance ID,
        // and that to the opened joystick, or to null if nothing has opened it.
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    }
};

TEST_F(InputPump, AKeyIsPostedByMeaningAndByPosition)
{
    // The Q position with the meaning 'a' is what an AZERTY layout sends. A press posts the
    // meaning first and then the position, a release the other way round. The repeated press posts
    // nothing here, and the two bytes of é arrive as one character.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q, 'a');
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q, 'a', 0, true);
    PushText("aé");
    PushKey(SDL_KEYUP, SDL_SCANCODE_Q, 'a');
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
    EXPECT_EQ(Pump(), "+char:a +hw:q 'a' 'é' -hw:q -char:a +SHIFT +hw:RSHIFT");

    // With the console catching keys, a repeated press is posted, unlike the one above.
    cls.keyCatchers = KEYCATCH_CONSOLE;
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_DELETE, SDLK_DELETE, 0, true);
    EXPECT_EQ(Pump(), "+DEL +0x4c");

    // Dropping inputs holds back the key press but not the text that comes with it.
    IN_DropInputsForFrame();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, 'a');
    PushText("a");
    EXPECT_EQ(Pump(), "'a'");
    IN_FrameEnd();
}

TEST_F(InputPump, TheConsoleKeyTypesNothingUnlessAltIsHeld)
{
    // The console key swallows the one text that follows it, so "x" still arrives. With Alt held
    // it is an ordinary key, and its text is posted too.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_GRAVE, '`');
    PushText("`");
    PushText("x");
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_GRAVE, '`', KMOD_LALT);
    PushText("`");
    EXPECT_EQ(Pump(), "+console 'x' +char:` +hw:` '`'");
}

TEST_F(InputPump, AJoystickGivesKeysAndAxes)
{
    SDL_Joystick* stick = PlugIn(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 10, 20, 1);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, 2, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(stick, 18, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_UP);
    SDL_JoystickSetVirtualAxis(stick, 1, -20000);
    SDL_JoystickSetVirtualAxis(stick, 2, 4000);
    SDL_JoystickSetVirtualAxis(stick, 9, 20000);
    // Buttons count from 0, so button 2 is JOY3. Button 18 and axis 9 post nothing, nor does axis
    // 2 at 4000, while axis 1 at -20000 acts as an arrow key.
    EXPECT_EQ(Pump(), "+JOY3 +JOY29 +UPARROW");

    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFTDOWN);
    Cvar_Set("in_joystickUseAnalog", "1");
    // The hat lets go of up and presses its two new directions. In analog mode axis 1 is posted
    // with its raw value, and the arrow key that it held is released. A second Pump with nothing
    // moved posts nothing.
    EXPECT_EQ(Pump(), "-JOY29 +JOY31 +JOY32 axis1=-20000 -UPARROW");
    EXPECT_EQ(Pump(), "");
}

TEST_F(InputPump, AControllerGivesButtonsTriggersAndScaledSticks)
{
    SDL_Joystick* pad = PlugIn(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_EQ(Cvar_VariableIntegerValue("in_gameControllerAvailable"), 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    // Sticks are scaled and here reversed: -32767 on the left stick's Y axis becomes axis1=127. A
    // trigger becomes a key instead of an axis.
    EXPECT_EQ(Pump(), "+CONTROLLER_START axis0=0 axis1=127 axis4=0 axis5=0 +CONTROLLER_LT");

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    // The four stick axes are posted again though no stick has moved, while the trigger posts only
    // its change.
    EXPECT_EQ(Pump(), "axis0=0 axis1=127 axis4=0 axis5=0 -CONTROLLER_LT");

    Cvar_Set("in_joystick", "0");
    IN_Restart();
    EXPECT_EQ(Cvar_VariableIntegerValue("in_gameControllerAvailable"), 0);
}

} // namespace
