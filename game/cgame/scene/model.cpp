// Fills in entities, and poses their skeletons.
#include "cgame/scene/model.h"

#include "core/geometry/angles.h"
#include "module/module.h"
#include "vm/messages/cgame/requests.h"

#include <glm/gtc/quaternion.hpp>

namespace CGame {
namespace {

// The renderer skins with bones in model space. A parent always comes before its children.
void MakeAbsolute(refSkeleton_t& skeleton)
{
    for (skeletonBone_t& bone : std::span(skeleton.bones, skeleton.numBones)) {
        // A negative parentIndex marks a root, whose transform is already in model space. The loop
        // overwrites bones in place, so a parent is absolute by the time its children read it.
        if (bone.parentIndex >= 0) {
            const boneTransform_t& parent = skeleton.bones[bone.parentIndex].transform;
            const boneTransform_t& own = bone.transform;
            // The parent's scale and rotation apply to the child's offset too: under an unrotated
            // parent at (10, 0, 0) with scale 2, an offset of (1, 0, 0) ends at (12, 0, 0).
            bone.transform = {parent.rotation * own.rotation,
                              parent.translation + parent.rotation * own.translation * parent.scale,
                              parent.scale * own.scale};
        }
    }
    skeleton.type = SK_ABSOLUTE;
    skeleton.scale = 1;
}

} // namespace

refEntity_t MakeEntity(refEntityType_t type, const glm::vec3& origin, float yaw)
{
    refEntity_t entity{};
    entity.reType = type;
    entity.origin = origin;
    // Mirror relies on both origins being equal.
    entity.oldOrigin = origin;
    entity.axis = AxesFromAngles({0, yaw, 0});
    entity.color = glm::u8vec4(UINT8_MAX);
    // The zeroed entity would otherwise have a skeleton scale of 0.
    entity.skeleton.scale = 1;
    return entity;
}

refEntity_t MakeModel(int model, const glm::vec3& origin, float yaw)
{
    refEntity_t entity = MakeEntity(RT_MODEL, origin, yaw);
    entity.model = model;
    return entity;
}

// Needs a positive frameCount, since it divides by it.
LoopPosition PositionInLoop(int time, int frameCount, int framesPerSecond)
{
    // Thousandths of a frame, in 64 bits because the product outgrows an int within about 30 hours
    // at 20 frames a second.
    const int64_t milliframes = int64_t{std::max(time, 0)} * framesPerSecond;
    // With 24 frames at 20 a second, time 1230 gives 24600 milliframes: frame 0 again, next frame
    // 1, fraction 0.6.
    const auto frame = static_cast<int>(milliframes / 1000 % frameCount);
    return {frame, (frame + 1) % frameCount, static_cast<float>(milliframes % 1000) / 1000};
}

Animation::Animation(const std::string& name) : handle(Module::Ask<RegisterAnimationMsg>(name))
{
    // Without a handle frameCount stays 0, which makes Pose do nothing.
    if (handle) {
        frameCount = Module::Ask<AnimNumFramesMsg>(handle);
        framesPerSecond = Module::Ask<AnimFrameRateMsg>(handle);
    }
}

void Animation::Pose(refEntity_t& entity, int time) const
{
    if (frameCount > 0) {
        const auto [frame, nextFrame, fraction] = PositionInLoop(time, frameCount, framesPerSecond);
        entity.skeleton =
            std::get<refSkeleton_t>(Module::Ask<BuildSkeletonMsg>(handle, frame, nextFrame, fraction, false));
        MakeAbsolute(entity.skeleton);
    }
}

} // namespace CGame
