// Delta coding of user commands: the time, a bit "input changed", and then each input as a delta field.

#include "network/coding/delta.h"

namespace {

constexpr int TIME_STEP_BITS = 8;
constexpr int ANGLE_BITS = 16;
constexpr int DOUBLE_TAP_BITS = 3;

// Calls visit(value in from, value in to, width) for each input, in wire order.
template <typename Command, typename Visit>
void ForEachInput(const usercmd_t& from, Command& to, Visit visit)
{
    visit(from.angles[0], to.angles[0], ANGLE_BITS);
    visit(from.angles[1], to.angles[1], ANGLE_BITS);
    visit(from.angles[2], to.angles[2], ANGLE_BITS);
    visit(from.forwardmove, to.forwardmove, 8);
    visit(from.rightmove, to.rightmove, 8);
    visit(from.upmove, to.upmove, 8);
    visit(from.buttons[0], to.buttons[0], 8);
    visit(from.buttons[1], to.buttons[1], 8);
    visit(from.weapon, to.weapon, 8);
    visit(from.flags, to.flags, 8);
    visit(from.doubleTap, to.doubleTap, DOUBLE_TAP_BITS);
}

} // namespace

void MSG_WriteDeltaUsercmd(msg_t& msg, const usercmd_t& from, const usercmd_t& to)
{
    // Unsigned, because the short form cannot carry a step backwards.
    const uint32_t step = static_cast<uint32_t>(to.serverTime) - static_cast<uint32_t>(from.serverTime);
    if (step < 1u << TIME_STEP_BITS) {
        MSG_WriteBits(msg, 1, 1);
        MSG_WriteBits(msg, static_cast<int32_t>(step), TIME_STEP_BITS);
    } else {
        MSG_WriteBits(msg, 0, 1);
        MSG_WriteBits(msg, to.serverTime, 32);
    }

    usercmd_t sameInput = from;
    sameInput.serverTime = to.serverTime;
    const bool changed = to != sameInput;
    MSG_WriteBits(msg, changed, 1);
    if (changed) {
        ForEachInput(from, to,
                     [&](int oldValue, int newValue, int bits) { MSG_WriteDelta(msg, oldValue, newValue, bits); });
    }
}

void MSG_ReadDeltaUsercmd(msg_t& msg, const usercmd_t& from, usercmd_t& to)
{
    to = from;
    if (MSG_ReadBits(msg, 1)) {
        to.serverTime =
            static_cast<int32_t>(static_cast<uint32_t>(from.serverTime) + MSG_ReadBits(msg, TIME_STEP_BITS));
    } else {
        to.serverTime = MSG_ReadBits(msg, 32);
    }

    if (MSG_ReadBits(msg, 1)) {
        ForEachInput(from, to, [&]<typename T>(T oldValue, T& value, int bits) {
            value = static_cast<T>(MSG_ReadDelta(msg, oldValue, bits));
        });
    }
}
