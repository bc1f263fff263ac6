// The fixture of the input tests.
#include "client/input/input_test.h"

#include "client/client.h"
#include "client/console/console.h"
#include "client/cvars.h"
#include "client/input/routing.h"
#include "client/movement/buttons.h"
#include "client/services.h"
#include "client/state.h"
#include "core/command/legacy_command.h"
#include "core/common.h"
#include "core/text/utf8.h"
#include "sys/sdl_input/input.h"

// These tests take the events from the queue themselves.
void Com_EventLoop() {}

namespace {

// Casts to each event type in turn. A kind of event that is not listed gives an empty string,
// which Pump leaves out of its result.
std::string Describe(const Sys::EventBase& event)
{
    if (const auto* key = dynamic_cast<const Sys::KeyEvent*>(&event)) {
        return (key->down ? "+" : "-") + (key->key == K_CONSOLE ? "console" : Keyboard::KeyToString(key->key));
    }
    if (const auto* text = dynamic_cast<const Sys::CharEvent*>(&event)) {
        return "'" + Str::UTF32To8(text->ch) + "'";
    }
    if (const auto* joystick = dynamic_cast<const Sys::JoystickEvent*>(&event)) {
        return Str::Format("axis%d=%d", joystick->axis, joystick->value);
    }
    return "";
}

void PrepareClientOnce()
{
    static bool prepared = false;
    // std::exchange returns the old value, so the setup runs on the first call only, and the tests
    // of one process share its cvars and commands.
    if (!std::exchange(prepared, true)) {
        Com_CreateCommonCvars();
        Con_Prepare();
        CL_CreateCvars();
        CL_InitButtons();
        Cmd_AddCommand("setkeydata", Key_SetKeyData_f);
    }
}

} // namespace

void InputTest::SetUp()
{
    PrepareClientOnce();
    StartVideo();
    cls.state = CONNSTATE_ACTIVE;
    cls.keyCatchers = 0;
    consoleState.consoleOpen = false;
    // Takes the events that starting up may have posted, so that a test's first Pump gives only
    // its own.
    Pump();
}

void InputTest::TearDown()
{
    // Keys are released while their bindings still exist, before unbindall removes them.
    Key_ReleaseAllKeys();
    Support::RunScript("unbindall");
    g_consoleField.Clear();
    StopVideo();
}

void InputTest::StartVideo()
{
    // SDL_Init picks the video driver, so the variable must be set before it.
    setenv("SDL_VIDEODRIVER", "dummy", true);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    window = SDL_CreateWindow("", 0, 0, 64, 64, 0);
    IN_Init(window);
}

void InputTest::StopVideo()
{
    IN_Shutdown();
    SDL_DestroyWindow(window);
    SDL_Quit();
}

std::string InputTest::Send(std::string_view keyName, bool down)
{
    CL_KeyEvent(Keyboard::StringToKey(keyName), down, 100);
    return Support::RunScript("");
}

std::string InputTest::Tap(std::string_view keyName)
{
    // Kept in a variable because C++ does not fix which operand of + is evaluated first, and the
    // press must come before the release.
    const std::string pressed = Send(keyName, true);
    return pressed + Send(keyName, false);
}

std::string InputTest::Pump()
{
    IN_Frame();
    std::string events;
    while (const auto event = Com_TakeEvent()) {
        const std::string text = Describe(*event);
        // A space goes only between two described events: "+SHIFT" and then "+hw:RSHIFT" give
        // "+SHIFT +hw:RSHIFT".
        events += events.empty() || text.empty() ? text : " " + text;
    }
    return events;
}
