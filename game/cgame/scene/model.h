// Building the entities of a scene: plain ones, and skeletal models in motion.
#pragma once

#include "vm/records/ref_entity.h"

#include <string>

namespace CGame {

// Opaque white, turned by `yaw` degrees, and without a pose.
refEntity_t MakeEntity(refEntityType_t type, const glm::vec3& origin, float yaw = 0);
refEntity_t MakeModel(int model, const glm::vec3& origin, float yaw = 0);

// Where a loop stands at a time: `fraction` of the way from one frame to the next.
struct LoopPosition {
    int frame;
    int nextFrame;
    float fraction;
};
LoopPosition PositionInLoop(int time, int frameCount, int framesPerSecond);

// A skeletal animation that plays in a loop.
class Animation {
public:
    // An IQM animation is named "MODEL.iqm:NAME", and exists only once its model is registered.
    explicit Animation(const std::string& name);

    // Leaves the entity as it is when the animation could not be loaded.
    void Pose(refEntity_t& entity, int time) const;

private:
    int handle;
    int frameCount = 0;
    int framesPerSecond = 0;
};

} // namespace CGame
