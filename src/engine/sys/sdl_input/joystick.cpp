// Opens and polls the joystick or game controller.
#include "sys/sdl_input/joystick.h"

#include "client/input/key_names.h"
#include "client/state.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/rights.h"
#include "core/events.h"
#include "core/log/log.h"
#include "sys/sdl_input/keyboard.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Size of StickState::buttons, and the bound that PollButtons applies. Buttons of a plain joystick
// from index 16 on are not read.
constexpr int MAX_BUTTONS = 16;
constexpr int MAX_HATS = 4;
constexpr int MAX_DIGITAL_AXES = 8;
// Counted inclusively from the first key to the last. PollController uses one index for SDL's
// button and for the key, so the K_CONTROLLER_ numbers must follow the order of SDL's button enum.
// The count must not exceed MAX_BUTTONS, because UpdateButton indexes the array without a check.
constexpr int CONTROLLER_BUTTONS = K_CONTROLLER_DPAD_RIGHT - K_CONTROLLER_A + 1;

// Numbers start at 1: Joy(1) is K_JOY1 and Joy(29) is K_JOY1 + 28.
constexpr int32_t Joy(int number)
{
    return K_JOY1 + number - 1;
}

struct HatKeys {
    int32_t up, right, down, left;
};

// Indexed by SDL's hat number. The first hat takes Joy(29) to Joy(32), and each further hat takes
// the four keys below.
constexpr HatKeys hat_keys[MAX_HATS] = {
    {Joy(29), Joy(30), Joy(31), Joy(32)},
    {Joy(25), Joy(26), Joy(27), Joy(28)},
    {Joy(21), Joy(22), Joy(23), Joy(24)},
    {Joy(17), Joy(18), Joy(19), Joy(20)},
};

// Two per axis: negative, then positive.
constexpr int32_t joy_keys[2 * MAX_DIGITAL_AXES] = {
    K_LEFTARROW, K_RIGHTARROW, K_UPARROW, K_DOWNARROW, Joy(16), Joy(17), Joy(18), Joy(19),
    Joy(20),     Joy(21),      Joy(22),   Joy(23),     Joy(24), Joy(25), Joy(26), Joy(27),
};

// The engine's axes as a game controller feeds them, and their value at full deflection.
enum ControllerAxis { AXIS_SIDE = 0, AXIS_FORWARD = 1, AXIS_YAW = 4, AXIS_PITCH = 5 };
// An axis at half deflection is posted as 63, since 0.5 * 127 = 63.5 is cut to an integer.
constexpr float FULL_DEFLECTION = 127;

// What has been posted so far.
struct StickState {
    std::array<bool, MAX_BUTTONS> buttons{};
    uint32_t axisBits = 0; // one per entry of joy_keys, or per trigger axis of a controller
    std::array<uint8_t, MAX_HATS> hats{};
    // Raw SDL values after the threshold, written by PollAnalogAxes alone. The controller's stick
    // axes are not remembered here.
    std::array<int, MAX_JOYSTICK_AXIS> analogAxes{};
};

// Null while no device is open. It is also open beside `gamepad` when the device is a controller,
// so code that has to tell the two apart tests `gamepad` first.
SDL_Joystick* stick = nullptr;
SDL_GameController* gamepad = nullptr;
StickState stick_state;

cvar_t* in_joystickThreshold;
// Fetched only when "in_joystick" is on, so it may be null otherwise. It is read only on paths
// where a device has been opened.
cvar_t* in_joystickUseAnalog;
cvar_t* in_gameControllerTriggerDeadzone;
cvar_t* in_gameControllerDebug;

template <typename... Args>
void LogController(std::string_view format, const Args&... args)
{
    if (in_gameControllerDebug->integer) {
        Log::defaultLogger.WithoutSuppression().Notice(format, args...);
    }
}

// From -1 to 1.
float Deflection(int raw)
{
    // SDL's range is -32768 to 32767, so the lowest value comes out a hair below -1. Scaled by 127
    // and cut to an integer it still gives -127.
    return static_cast<float>(raw) / SDL_JOYSTICK_AXIS_MAX;
}

void QueueAxis(int axis, int value)
{
    Com_QueueEvent(std::make_unique<Sys::JoystickEvent>(axis, value));
}

// True when the button has changed.
bool UpdateButton(int index, keyNum_t firstKey, bool pressed)
{
    // Storing the new state while comparing it with the old one makes a held button post a single
    // press, however many polls see it.
    const bool changed = std::exchange(stick_state.buttons[index], pressed) != pressed;
    if (changed) {
        IN_QueueKeyNum(firstKey + index, pressed);
    }
    return changed;
}

// Posts on every call, changed or not. The value is not rescaled above the threshold: with 0.15, a
// deflection of 0.1 posts 0, while one just above 0.15 starts at 19.
void IN_GameControllerAxis(SDL_GameControllerAxis sdlAxis, int engineAxis, float scale)
{
    const float value = Deflection(SDL_GameControllerGetAxis(gamepad, sdlAxis));
    if (std::abs(value) < in_joystickThreshold->value) {
        // Zero has to be posted rather than nothing, or a stick that was let go would leave its
        // last value in force.
        QueueAxis(engineAxis, 0);
        return;
    }
    QueueAxis(engineAxis, static_cast<int>(value * scale));
    LogController("GameController axis %i = %f\n", static_cast<int>(sdlAxis), value);
}

// The axis's bit while the trigger is pulled, else 0.
uint32_t IN_GameControllerAxisToButton(SDL_GameControllerAxis sdlAxis, keyNum_t number)
{
    const float value = Deflection(SDL_GameControllerGetAxis(gamepad, sdlAxis));
    // The bit is numbered by SDL's axis, so the two triggers never share one.
    const uint32_t bit = 1u << sdlAxis;
    const bool pulled = value > in_gameControllerTriggerDeadzone->value;
    // Compares with the previous poll but does not store the result; PollController does that from
    // the returned bits.
    if (pulled != ((stick_state.axisBits & bit) != 0)) {
        IN_QueueKeyNum(number, pulled);
        LogController("GameController axis = %s to key = Mv:0x%02x(%s), value = %f\n",
                      SDL_GameControllerGetStringForAxis(sdlAxis), int{number},
                      Keyboard::KeyToString(Keyboard::Key::FromKeyNum(number)), value);
    }
    return pulled ? bit : 0;
}

void PollController()
{
    // The getters below return the state as of this update, so it has to come first.
    SDL_GameControllerUpdate();
    for (int i = 0; i < CONTROLLER_BUTTONS; i++) {
        const auto button = static_cast<SDL_GameControllerButton>(i);
        const bool pressed = SDL_GameControllerGetButton(gamepad, button);
        if (UpdateButton(i, K_CONTROLLER_A, pressed)) {
            LogController("GameController button %s = %s\n", SDL_GameControllerGetStringForButton(button),
                          pressed ? "Pressed" : "Released");
        }
    }
    IN_GameControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, AXIS_SIDE, FULL_DEFLECTION);
    // SDL counts a stick pushed up as negative; the negative scale makes that a positive value.
    IN_GameControllerAxis(SDL_CONTROLLER_AXIS_LEFTY, AXIS_FORWARD, -FULL_DEFLECTION);
    IN_GameControllerAxis(SDL_CONTROLLER_AXIS_RIGHTX, AXIS_YAW, -FULL_DEFLECTION);
    IN_GameControllerAxis(SDL_CONTROLLER_AXIS_RIGHTY, AXIS_PITCH, FULL_DEFLECTION);

    const uint32_t left = IN_GameControllerAxisToButton(SDL_CONTROLLER_AXIS_TRIGGERLEFT, K_CONTROLLER_LT);
    const uint32_t right = IN_GameControllerAxisToButton(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, K_CONTROLLER_RT);
    // Replaced only after both triggers were compared with the old bits. Storing one trigger's bit
    // alone would clear the other's.
    stick_state.axisBits = left | right;
}

void PollBalls()
{
    // SDL reports each ball's motion since it was last asked. All balls are added up into at most
    // one mouse event per poll.
    int sumX = 0;
    int sumY = 0;
    for (int ball = 0; ball < SDL_JoystickNumBalls(stick); ball++) {
        int dx = 0;
        int dy = 0;
        SDL_JoystickGetBall(stick, ball, &dx, &dy);
        sumX += dx;
        sumY += dy;
    }
    if (sumX || sumY) {
        // Motion of more than one unit is doubled, and a single unit stays as it is for fine
        // aiming: 1 gives 1, 3 gives 6, -2 gives -4.
        const auto accelerated = [](int delta) { return std::abs(delta) > 1 ? 2 * delta : delta; };
        Com_QueueEvent(std::make_unique<Sys::MouseEvent>(accelerated(sumX), accelerated(sumY)));
    }
}

void PollButtons()
{
    for (int i = 0; i < std::min(SDL_JoystickNumButtons(stick), MAX_BUTTONS); i++) {
        UpdateButton(i, K_JOY1, SDL_JoystickGetButton(stick, i));
    }
}

// The directions are a bit mask, so a diagonal queues two keys: SDL_HAT_RIGHTUP queues `up` and
// then `right`. A centred hat has no bit set and queues nothing.
void QueueHatKeys(const HatKeys& hatKeys, uint8_t directions, bool down)
{
    if (directions & (SDL_HAT_UP | SDL_HAT_DOWN)) {
        IN_QueueKeyNum(directions & SDL_HAT_UP ? hatKeys.up : hatKeys.down, down);
    }
    if (directions & (SDL_HAT_RIGHT | SDL_HAT_LEFT)) {
        IN_QueueKeyNum(directions & SDL_HAT_RIGHT ? hatKeys.right : hatKeys.left, down);
    }
}

void PollHats()
{
    for (int hat = 0; hat < std::min(SDL_JoystickNumHats(stick), MAX_HATS); hat++) {
        const uint8_t now = SDL_JoystickGetHat(stick, hat);
        if (const uint8_t before = std::exchange(stick_state.hats[hat], now); before != now) {
            // The old direction is released in full before the new one is pressed. Going from up
            // to up-right releases `up` and presses it again; in the reverse order it would end up
            // released.
            QueueHatKeys(hat_keys[hat], before, false);
            QueueHatKeys(hat_keys[hat], now, true);
        }
    }
}

void PollAnalogAxes()
{
    // Only the axes that the client keeps: it drops the game on any other, so moving a seventh axis would end it.
    for (int axis = 0; axis < std::min(SDL_JoystickNumAxes(stick), MAX_JOYSTICK_AXIS); axis++) {
        const int raw = SDL_JoystickGetAxis(stick, axis);
        // Values under the threshold count as 0, so jitter around the centre posts nothing. With
        // 0.15, a raw 4915 becomes 0 and 4916 is kept. What is posted is SDL's raw value, not one
        // scaled to FULL_DEFLECTION.
        const int value = std::abs(Deflection(raw)) >= in_joystickThreshold->value ? raw : 0;
        if (std::exchange(stick_state.analogAxes[axis], value) != value) {
            QueueAxis(axis, value);
        }
    }
}

uint32_t DigitalAxisBits()
{
    uint32_t bits = 0;
    for (int axis = 0; axis < std::min(SDL_JoystickNumAxes(stick), MAX_DIGITAL_AXES); axis++) {
        const float value = Deflection(SDL_JoystickGetAxis(stick, axis));
        if (value < -in_joystickThreshold->value) {
            // The even bit is the negative side and the odd bit the positive, as in joy_keys. Axis
            // 1 pushed to its negative side sets bit 2, which is K_UPARROW.
            bits |= 1u << (2 * axis);
        } else if (value > in_joystickThreshold->value) {
            bits |= 1u << (2 * axis + 1);
        }
    }
    return bits;
}

void UpdateAxisKeys(uint32_t bits)
{
    // The exclusive or leaves just the keys that differ. Going from left (bit 0) to right (bit 1)
    // gives 0b11: the left arrow is released and the right one pressed.
    const uint32_t changed = std::exchange(stick_state.axisBits, bits) ^ bits;
    for (size_t i = 0; i < std::size(joy_keys); i++) {
        if (changed & 1u << i) {
            IN_QueueKeyNum(joy_keys[i], bits & 1u << i);
        }
    }
}

void PollPlainJoystick()
{
    SDL_JoystickUpdate();
    PollBalls();
    PollButtons();
    PollHats();
    if (in_joystickUseAnalog->integer) {
        PollAnalogAxes();
    }
    // Passing 0 in analog mode releases any axis key still held from before the setting was
    // switched.
    UpdateAxisKeys(in_joystickUseAnalog->integer ? 0 : DigitalAxisBits());
}

bool StartJoystickSubsystem()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) {
        return true;
    }
    Log::Debug("Calling SDL_Init(SDL_INIT_JOYSTICK)...");
    if (SDL_Init(SDL_INIT_JOYSTICK) < 0) {
        Log::Debug("SDL_Init(SDL_INIT_JOYSTICK) failed: %s", SDL_GetError());
        return false;
    }
    Log::Debug("SDL_Init(SDL_INIT_JOYSTICK) passed.");
    return true;
}

const char* DeviceName(int index)
{
    const char* name = SDL_JoystickNameForIndex(index);
    return name ? name : "<no name found>";
}

// With no device, the count is 0 and any number is out of range, so index 0 is returned and it is
// left to OpenDevice to find that nothing opens.
int ChooseDevice()
{
    const int count = SDL_NumJoysticks();
    Log::Debug("%d possible joysticks", count);
    for (int index = 0; index < count; index++) {
        Log::Debug("[%d] %s", index, DeviceName(index));
    }
    const cvar_t* in_joystickNo = Cvar_Get("in_joystickNo", "0", Cvar::NONE);
    // Unlike a plain set, made as whoever started the input, which saved a downloaded package's choice corrected as
    // no one's, so that it stayed after the package, the correction is the value's setter's.
    if (in_joystickNo->integer < 0 || in_joystickNo->integer >= count) {
        Cvar::CorrectValue("in_joystickNo", "0");
    }
    return in_joystickNo->integer;
}

void OpenDevice(int index)
{
    stick = SDL_JoystickOpen(index);
    if (!stick) {
        Log::Debug("No joystick opened.");
        return;
    }
    // Without a mapping, or if opening the controller fails, this stays null and the device is
    // polled as a plain joystick.
    gamepad = SDL_IsGameController(index) ? SDL_GameControllerOpen(index) : nullptr;
    if (gamepad) {
        Cvar_Set("in_gameControllerAvailable", "1");
    }
    Log::Debug("Joystick %d opened", index);
    Log::Debug("Name:    %s", DeviceName(index));
    Log::Debug("Axes:    %d", SDL_JoystickNumAxes(stick));
    Log::Debug("Hats:    %d", SDL_JoystickNumHats(stick));
    Log::Debug("Buttons: %d", SDL_JoystickNumButtons(stick));
    Log::Debug("Balls: %d", SDL_JoystickNumBalls(stick));
    Log::Debug("Use Analog: %s", in_joystickUseAnalog->integer ? "Yes" : "No");
    Log::Debug("Use SDL2 GameController mappings: %s", gamepad ? "Yes" : "No");
}

// Can be called with nothing open, and repeatedly, because each pointer is nulled as its device is
// closed.
void CloseDevice()
{
    if (gamepad) {
        SDL_GameControllerClose(std::exchange(gamepad, nullptr));
        Cvar_Set("in_gameControllerAvailable", "0");
    }
    if (stick) {
        SDL_JoystickClose(std::exchange(stick, nullptr));
    }
    // The next device is compared with an idle stick, not with what the last one had posted.
    stick_state = {};
}

} // namespace

void IN_InitJoystick()
{
    const cvar_t* in_joystick = Cvar_Get("in_joystick", "0", Cvar::LEGACY_LATCH);
    Cvar_Get("in_joystickDebug", "0", Cvar::TEMPORARY);
    in_joystickThreshold = Cvar_Get("in_joystickThreshold", "0.15", Cvar::NONE);
    in_gameControllerTriggerDeadzone = Cvar_Get("in_gameControllerTriggerDeadzone", "0.5", Cvar::NONE);
    in_gameControllerDebug = Cvar_Get("in_gameControllerDebug", "0", Cvar::TEMPORARY);

    // Closing first lets this be called again without leaking an open device, and also leaves none
    // open when "in_joystick" has been turned off.
    CloseDevice();
    if (!in_joystick->integer) {
        Log::Debug("Joystick is not active.");
        Log::Debug("Gamepad is not active.");
    } else if (StartJoystickSubsystem()) {
        in_joystickUseAnalog = Cvar_Get("in_joystickUseAnalog", "0", Cvar::NONE);
        OpenDevice(ChooseDevice());
    }
}

void IN_ShutdownJoystick()
{
    CloseDevice();
    // The subsystem was never started if "in_joystick" was off.
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
}

void IN_PollJoystick()
{
    // The controller goes first, since `stick` is set for it too and would have it read as a plain
    // joystick.
    if (gamepad) {
        PollController();
    } else if (stick) {
        PollPlainJoystick();
    }
}
