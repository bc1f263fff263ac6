// Trajectories.
#include "shared/entity.h"

#include <algorithm>

namespace Game {

glm::vec3 PositionAt(const trajectory_t& trajectory, int32_t time)
{
    if (trajectory.trType != TRAJECTORY_SLIDE) {
        return trajectory.trBase;
    }
    // With trDuration at 2000, a time 500 after trTime adds half a second of trDelta. Times
    // outside the slide clamp to its two ends, and 64 bits keep the subtraction from overflowing.
    const int64_t elapsed =
        std::clamp<int64_t>(int64_t{time} - trajectory.trTime, 0, std::max(trajectory.trDuration, 0));
    return trajectory.trBase + trajectory.trDelta * (static_cast<float>(elapsed) / 1000.0f);
}

} // namespace Game
