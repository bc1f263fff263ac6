// Double taps of the movement buttons.
#include "client/movement/double_tap.h"

#include "client/cvars.h"
#include "client/movement/buttons.h"
#include "client/state.h"
#include "core/common.h"

namespace {

// Follows each movement button through press, release and second press, using the times kept in
// cl, where 0 stands for "not seen yet". On each call outside the pause after a double tap, the
// history of all directions but the latest touched is dropped first. Then each direction advances
// by at most one step from its button's present state, which is why a tap shorter than a frame
// goes unnoticed.
constexpr int NO_DIRECTION = 0;
constexpr int FIRST_DIRECTION = 1;

// From FIRST_DIRECTION on.
constexpr button_t directionButtons[] = {KB_MOVELEFT, KB_MOVERIGHT, KB_FORWARD, KB_BACK, KB_UP};
static_assert(std::size(directionButtons) == DOUBLE_TAP_SLOTS - FIRST_DIRECTION);

void Forget(int direction)
{
    cl.dtPressedTime[direction] = 0;
    cl.dtReleasedTime[direction] = 0;
}

// Another direction in between spoils a double tap.
void KeepOnlyLatestDirection()
{
    int latest = NO_DIRECTION;
    int latestTime = 0;
    for (int direction = FIRST_DIRECTION; direction < DOUBLE_TAP_SLOTS; direction++) {
        // A tie keeps the lower direction: two buttons first seen in the same frame leave just one
        // candidate.
        if (const int time = std::max(cl.dtPressedTime[direction], cl.dtReleasedTime[direction]); time > latestTime) {
            latest = direction;
            latestTime = time;
        }
    }
    for (int direction = FIRST_DIRECTION; direction < DOUBLE_TAP_SLOTS; direction++) {
        if (direction != latest) {
            Forget(direction);
        }
    }
}

// Follows one direction through press, release and press; true at the second press.
bool Track(int direction, int now, int64_t limit)
{
    int& pressed = cl.dtPressedTime[direction];
    int& released = cl.dtReleasedTime[direction];
    const bool inTime = now - pressed < limit;

    if (kb[directionButtons[direction - FIRST_DIRECTION]].active) {
        if (!pressed) {
            pressed = now;
        } else if (released && inTime && now - released < limit) {
            Forget(direction);
            return true;
        }
    } else if (!inTime) {
        Forget(direction);
    } else if (pressed && !released) {
        released = now;
    }
    return false;
}

} // namespace

uint8_t CL_DetectDoubleTap()
{
    const int now = com_frameTime;
    // Buttons are sampled once per call, so one frame is added: a delay of 250 with 16 ms frames
    // accepts gaps up to 265.
    const int64_t limit = int64_t{cl_doubletapdelay->integer} + cls.frameTime;
    // 0 means no double tap so far. During the pause nothing is tracked.
    if (cl.lastDoubleTap && now - cl.lastDoubleTap <= limit) {
        return NO_DIRECTION;
    }

    KeepOnlyLatestDirection();
    uint8_t tapped = NO_DIRECTION;
    for (uint8_t direction = FIRST_DIRECTION; direction < DOUBLE_TAP_SLOTS; direction++) {
        if (Track(direction, now, limit)) {
            tapped = direction;
            cl.lastDoubleTap = now;
        }
    }
    return tapped;
}
