// Building a user command from the buttons, the mouse and the joystick.
#include "client/movement/user_command.h"

#include "client/cvars.h"
#include "client/input/key_state.h"
#include "client/movement/buttons.h"
#include "client/movement/double_tap.h"
#include "client/state.h"
#include "core/common.h"
#include "core/log/log.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Button bits that the engine sets itself, beside the client game module's buttons of the same numbers.
constexpr int BUTTON_TALK = 1; // a key catcher has the keyboard
constexpr int BUTTON_WALKING = 4;
constexpr int BUTTON_ANY = 7;

constexpr float RUN_SPEED = 127;
constexpr float WALK_SPEED = 64;
constexpr float MAX_PITCH_PER_COMMAND = 90;

// After a stall, a held button must not count for more than this.
constexpr uint32_t MAX_INTERVAL_MSEC = 200;

// The fixed assignment of a game controller's axes.
enum controllerAxis_t { AXIS_SIDE, AXIS_FORWARD, AXIS_UP, AXIS_ROLL, AXIS_YAW, AXIS_PITCH };
constexpr float CONTROLLER_AXIS_MAX = 127;

// Milliseconds covered by the command being built. CL_CreateUserCommand sets it before the build,
// and its minimum of 1 lets the mouse code divide by it.
uint32_t frameInterval = 1;

float Held(button_t button)
{
    return CL_ButtonHeldFraction(kb[button], frameInterval);
}

// Cvars can make any amount, even one that is not a number.
int8_t ClampMove(float amount)
{
    return std::isnan(amount) ? 0 : static_cast<int8_t>(std::clamp<float>(amount, INT8_MIN, INT8_MAX));
}

// The sum is formed as a float, so it cannot wrap before the clamp: 127 + 100 gives 127.
void AddToMove(int8_t& move, float amount)
{
    move = ClampMove(move + std::trunc(amount));
}

int32_t ToAngleUnits(float degrees)
{
    constexpr int FULL_TURN = 65536;
    // The remainder keeps the sign and fits an integer, and the mask then moves negative angles
    // into 0 to 65535: -90 degrees become -16384, then 49152. An infinite angle leaves fmod as NaN
    // and ends as 0.
    const float units = std::fmod(degrees * ANGLE_UNITS_PER_DEGREE, static_cast<float>(FULL_TURN));
    return std::isnan(units) ? 0 : static_cast<int32_t>(units) & (FULL_TURN - 1);
}

// The factor from degrees per second to degrees in this frame.
float TurnSpeed()
{
    const double seconds = 0.001 * cls.frameTime;
    return static_cast<float>(kb[KB_SPEED].active ? seconds * cl_anglespeedkey->value : seconds);
}

void TurnByKeys()
{
    const float speed = TurnSpeed();
    // With the strafe key down, MoveByKeys reads the left and right keys instead, so they either
    // turn or sidestep within one command.
    if (!kb[KB_STRAFE].active) {
        cl.viewAngles[YAW] -= speed * cl_yawspeed->value * Held(KB_RIGHT);
        cl.viewAngles[YAW] += speed * cl_yawspeed->value * Held(KB_LEFT);
    }
    cl.viewAngles[PITCH] -= speed * cl_pitchspeed->value * Held(KB_LOOKUP);
    cl.viewAngles[PITCH] += speed * cl_pitchspeed->value * Held(KB_LOOKDOWN);
}

void SetButtonBits(usercmd_t& cmd)
{
    for (int bit = 0; bit < USERCMD_BUTTONS; bit++) {
        // wasPressed is read and cleared first, even for an active button or the walking bit. A
        // press that came and went between two commands is thus reported once, and does not linger
        // into the next.
        buttonState_t& button = kb[KB_REGISTERED + bit];
        // Only the speed decides about the walking bit.
        if ((std::exchange(button.wasPressed, false) || button.active) && bit != BUTTON_WALKING) {
            cmd.PressButton(bit);
        }
    }
    if (cls.keyCatchers) {
        cmd.PressButton(BUTTON_TALK);
    } else if (anykeydown > 0) {
        cmd.PressButton(BUTTON_ANY);
    }
}

// Each term is added to a whole number, and the sum truncated again.
float AddOpposites(float sum, float speed, button_t positive, button_t negative)
{
    // With speed 127 and both keys held for half the interval, 63.5 becomes 63, and 63 - 63.5 =
    // -0.5 becomes 0.
    sum = std::trunc(sum + speed * Held(positive));
    return std::trunc(sum - speed * Held(negative));
}

void MoveByKeys(usercmd_t& cmd)
{
    // The speed key inverts cl_run: with cl_run on, holding it walks; with cl_run off, holding it
    // runs.
    const bool walking = kb[KB_SPEED].active == (cl_run->integer != 0);
    if (walking) {
        cmd.PressButton(BUTTON_WALKING);
    }
    const float speed = walking ? WALK_SPEED : RUN_SPEED;
    const float strafe = kb[KB_STRAFE].active ? AddOpposites(0, speed, KB_RIGHT, KB_LEFT) : 0;
    // Turn keys used for strafing and the sidestep keys add up, so the sum can reach 254 before it
    // is clamped to 127.
    cmd.rightmove = ClampMove(AddOpposites(strafe, speed, KB_MOVERIGHT, KB_MOVELEFT));
    cmd.upmove = ClampMove(AddOpposites(0, speed, KB_UP, KB_DOWN));
    cmd.forwardmove = ClampMove(AddOpposites(0, speed, KB_FORWARD, KB_BACK));
}

glm::vec2 TakeMouseMotion()
{
    const auto sample = [](int index) { return glm::vec2(cl.mouseDx[index], cl.mouseDy[index]); };
    // The filter averages this sample with the previous one, which spreads a lone motion of 10
    // over two commands as 5 and 5.
    const glm::vec2 motion = m_filter->integer ? (sample(0) + sample(1)) * 0.5f : sample(cl.mouseIndex);
    // New motion goes into the other slot, so that one is emptied; the slot just read stays as the
    // previous sample for the filter.
    cl.mouseIndex ^= 1;
    cl.mouseDx[cl.mouseIndex] = 0;
    cl.mouseDy[cl.mouseIndex] = 0;
    return motion;
}

glm::vec2 AccelerateLinearly(glm::vec2 motion)
{
    // Speed over both axes in mouse counts per millisecond: a motion of (30, 40) in 10 ms gives 50
    // / 10 = 5.
    const float rate = std::sqrt(motion.x * motion.x + motion.y * motion.y) / static_cast<float>(frameInterval);
    const float accelSensitivity = cl_sensitivity->value + rate * cl_mouseAccel->value;
    if (cl_showmouserate->integer) {
        Log::defaultLogger.WithoutSuppression().Notice("rate: %f, accelSensitivity: %f", rate, accelSensitivity);
    }
    return motion * accelSensitivity;
}

glm::vec2 AccelerateByPower(glm::vec2 motion)
{
    const float offset = cl_mouseAccelOffset->value;
    glm::vec2 rate(0);
    glm::vec2 power(0);
    for (const int axis : {0, 1}) {
        // Each axis accelerates by itself. The rate drops the sign so that the power is not taken
        // of a negative motion, and the gain is then added away from zero. With offset 4 and
        // cl_mouseAccel 2, a motion of -20 in 10 ms has rate 2 and power 0.25, and becomes -21.
        rate[axis] = std::abs(motion[axis]) / static_cast<float>(frameInterval);
        power[axis] = std::pow(rate[axis] / offset, cl_mouseAccel->value);
        motion[axis] += (motion[axis] < 0 ? -power[axis] : power[axis]) * offset;
    }
    if (cl_showmouserate->integer) {
        Log::defaultLogger.WithoutSuppression().Notice("ratex: %f, ratey: %f, powx: %f, powy: %f", rate.x, rate.y,
                                                       power.x, power.y);
    }
    return motion * cl_sensitivity->value;
}

void MoveByMouse(usercmd_t& cmd)
{
    glm::vec2 motion = TakeMouseMotion();
    if (motion == glm::vec2(0)) {
        return;
    }
    if (cl_mouseAccel->value != 0) {
        motion = cl_mouseAccelStyle->integer ? AccelerateByPower(motion) : AccelerateLinearly(motion);
    }
    // The module's factor is 0 after cl is reset, so the mouse moves nothing until the module has
    // set it.
    motion *= cl_sensitivity->value * cl.sensitivityFactor;

    const bool strafing = kb[KB_STRAFE].active;
    if (strafing) {
        cmd.rightmove = ClampMove(cmd.rightmove + m_side->value * motion.x);
    } else {
        cl.viewAngles[YAW] -= m_yaw->value * motion.x;
    }
    // Vertical motion turns the view only while not strafing; otherwise it adds to the forward
    // move, even with mouse look on.
    if ((kb[KB_MLOOK].active || cl_freelook->integer) && !strafing) {
        cl.viewAngles[PITCH] += m_pitch->value * motion.y;
    } else {
        cmd.forwardmove = ClampMove(cmd.forwardmove - m_forward->value * motion.y);
    }
}

float Axis(int index)
{
    // The joystick's indexes come from cvars and can be any integer; one outside the array reads
    // as a centred axis.
    return index >= 0 && index < MAX_JOYSTICK_AXIS ? static_cast<float>(cl.joystickAxis[index]) : 0;
}

void MoveByController(usercmd_t& cmd)
{
    const float speed = TurnSpeed();
    // Full deflection turns at the cvar's speed: at 140 degrees per second, an axis value of 127
    // adds 2.24 degrees in a 16 ms frame.
    cl.viewAngles[PITCH] += cl_pitchspeed->value * speed / CONTROLLER_AXIS_MAX * Axis(AXIS_PITCH);
    cl.viewAngles[YAW] += cl_yawspeed->value * speed / CONTROLLER_AXIS_MAX * Axis(AXIS_YAW);
    AddToMove(cmd.rightmove, Axis(AXIS_SIDE));
    AddToMove(cmd.forwardmove, Axis(AXIS_FORWARD));
    AddToMove(cmd.upmove, Axis(AXIS_UP));
}

void MoveByJoystick(usercmd_t& cmd)
{
    float yaw = j_yaw->value * Axis(j_yaw_axis->integer);
    float side = j_side->value * Axis(j_side_axis->integer);
    // The values are swapped after scaling, so j_yaw's factor now sets the strength of the
    // sidestep. Mouse look does the same with pitch and forward below.
    if (kb[KB_STRAFE].active) {
        std::swap(yaw, side);
    }
    float pitch = j_pitch->value * Axis(j_pitch_axis->integer);
    float forward = j_forward->value * Axis(j_forward_axis->integer);
    if (kb[KB_MLOOK].active) {
        std::swap(pitch, forward);
    }

    cl.viewAngles[YAW] += TurnSpeed() * yaw;
    cl.viewAngles[PITCH] += TurnSpeed() * pitch;
    AddToMove(cmd.rightmove, side);
    AddToMove(cmd.forwardmove, forward);
    AddToMove(cmd.upmove, j_up->value * Axis(j_up_axis->integer));
}

usercmd_t CL_BuildUserCommand()
{
    // Taken before any input is applied, so the limit covers the keys, the mouse and the
    // controller or joystick together.
    const float oldPitch = cl.viewAngles[PITCH];
    usercmd_t cmd{};

    TurnByKeys();
    SetButtonBits(cmd);
    // This assigns the three moves, while the mouse, controller and joystick add to them, so it
    // has to run before those.
    MoveByKeys(cmd);
    cmd.doubleTap = CL_DetectDoubleTap();
    MoveByMouse(cmd);
    if (in_gameControllerAvailable->integer) {
        MoveByController(cmd);
    } else {
        MoveByJoystick(cmd);
    }
    // A larger step could wrap around in 16 bits and look the other way.
    cl.viewAngles[PITCH] =
        std::min(std::max(cl.viewAngles[PITCH], oldPitch - MAX_PITCH_PER_COMMAND), oldPitch + MAX_PITCH_PER_COMMAND);

    cmd.serverTime = cl.serverTime;
    cmd.weapon = static_cast<uint8_t>(cl.weaponValue);
    cmd.flags = static_cast<uint8_t>(cl.flagsValue);
    for (const int angle : {PITCH, YAW, ROLL}) {
        cmd.angles[angle] = ToAngleUnits(cl.viewAngles[angle]);
    }
    return cmd;
}

} // namespace

void CL_CreateUserCommand()
{
    static uint32_t previousFrameTime = 0;
    const auto now = static_cast<uint32_t>(com_frameTime);
    // The unsigned difference turns a clock that went backwards into a huge number, which the
    // clamp cuts to 200. Two commands within the same millisecond still count as 1.
    frameInterval = std::clamp(now - std::exchange(previousFrameTime, now), 1u, MAX_INTERVAL_MSEC);
    // The right side is evaluated first, so cmdNumber still names the previous command during the
    // build.
    cl.cmds[++cl.cmdNumber] = CL_BuildUserCommand();
}

uint32_t CL_UserCommandInterval()
{
    return frameInterval;
}
