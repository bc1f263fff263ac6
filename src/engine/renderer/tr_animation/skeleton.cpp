// Builds poses from animations and blends them.
#include "renderer/tr_animation/skeleton.h"

#include "core/log/log.h"
#include "renderer/tr_animation/animation.h"
#include "renderer/tr_animation/md5_text.h"

#include <algorithm>
#include <cmath>

namespace {

// Makes a pose out of two frames of an animation, or out of two finished poses. RE_BuildSkeleton
// looks up the handle and takes the MD5 or the IQM path, depending on which data the record holds.
// Both paths bring the frame numbers into range, join the bounds of the two frames and interpolate
// bone by bone, relative to the parents. MD5 rotations go through Slerp; IQM bones and
// RE_BlendSkeleton use the cheaper Blend. Results are written into the skeleton that the caller
// passes.
Bounds Union(Bounds one, const Bounds& other)
{
    one.Add(other);
    return one;
}

glm::quat NormalizedUnlessZero(const glm::quat& rotation)
{
    const float length = glm::length(rotation);
    // Dividing a zero quaternion by its length would fill it with NaN.
    return length == 0 ? rotation : rotation / length;
}

// Along the shorter arc, at constant speed.
glm::quat Slerp(const glm::quat& from, const glm::quat& to, float fraction)
{
    constexpr float NEARLY_PARALLEL = 1e-6f;
    if (fraction <= 0 || from == to) {
        return from;
    }
    if (fraction >= 1) {
        return to;
    }
    const float cosine = glm::dot(from, to);
    glm::vec2 weights(1 - fraction, fraction);
    // Close to parallel, the sine nears 0 and the division below would lose its precision, so the
    // linear weights stay as they are.
    if (1 - std::abs(cosine) > NEARLY_PARALLEL) {
        const float sine = std::sqrt(1 - cosine * cosine);
        // For rotations with cosine 0 and fraction 0.5, the angle is 90 degrees and both weights
        // become sin(45°) / 1, about 0.707, which keeps the result at length 1.
        weights = glm::sin(weights * std::atan2(sine, std::abs(cosine))) / sine;
    }
    // A quaternion and its negative are the same rotation; flipping the sign for a negative cosine
    // takes the shorter way.
    return from * weights[0] + to * (cosine < 0 ? -weights[1] : weights[1]);
}

// Along the shorter arc, by a normalised sum.
boneTransform_t Blend(const boneTransform_t& from, const boneTransform_t& to, float fraction)
{
    const glm::quat first = from.rotation * (1 - fraction);
    const glm::quat rotation = first + to.rotation * (glm::dot(first, to.rotation) < 0 ? -fraction : fraction);
    return {NormalizedUnlessZero(rotation), glm::mix(from.translation, to.translation, fraction),
            glm::mix(from.scale, to.scale, fraction)};
}

boneTransform_t ChannelInFrame(const md5AnimChannel_t& channel, const md5AnimFrame_t& frame)
{
    float values[md5AnimChannel_t::VALUE_COUNT];
    // `next` advances for animated values alone. With bits 5 and first component 10, value 0 comes
    // from component 10, value 1 from the base frame and value 2 from component 11.
    for (size_t i = 0, next = channel.firstComponent; i < std::size(values); i++) {
        values[i] = channel.componentBits & (1 << i) ? frame.components[next++] : channel.baseValues[i];
    }
    // Stored parts longer than 1 get a w of 0 and no unit length, so the rotation is normalised
    // here.
    return {NormalizedUnlessZero(Md5Rotation({values[3], values[4], values[5]})), {values[0], values[1], values[2]}, 1};
}

int ClampFrame(int frame, size_t count)
{
    // Needs a count of at least 1, as clamp is undefined when its upper limit is below the lower.
    // RE_BuildSkeleton turns away MD5 animations without frames before they get here.
    return std::clamp(frame, 0, static_cast<int>(count) - 1);
}

void BuildFromMD5(refSkeleton_t& skeleton, const md5Anim_t& animation, int startFrame, int endFrame, float fraction,
                  bool clearOrigin)
{
    const md5AnimFrame_t& start = animation.frames[ClampFrame(startFrame, animation.frames.size())];
    const md5AnimFrame_t& end = animation.frames[ClampFrame(endFrame, animation.frames.size())];
    skeleton.bounds = Union(start.bounds, end.bounds);
    // Starts from 0 because the skeleton may still hold an earlier pose.
    skeleton.numBones = 0;
    for (const md5AnimChannel_t& channel : animation.channels) {
        const boneTransform_t from = ChannelInFrame(channel, start);
        const boneTransform_t to = ChannelInFrame(channel, end);
        glm::vec3 position = from.translation + (to.translation - from.translation) * fraction;
        if (clearOrigin && channel.parent < 0) {
            // The bounds move along with the root: if it stood at height 40, a top of 72 becomes
            // 32. They would otherwise no longer enclose the shifted pose.
            skeleton.bounds = {skeleton.bounds.mins - position, skeleton.bounds.maxs - position};
            position = glm::vec3(0);
        }
        skeleton.bones[skeleton.numBones++] = {channel.parent,
                                               {Slerp(from.rotation, to.rotation, fraction), position, 1}};
    }
}

void BuildFromIQM(refSkeleton_t& skeleton, const IQAnim_t& animation, int startFrame, int endFrame, float fraction)
{
    const auto inRange = [&animation](int frame) -> size_t {
        const int64_t count = animation.frameCount;
        // % keeps the sign of the frame, hence the second step: with 10 frames, -1 gives (-1 + 10)
        // % 10 = 9, and 12 gives 2. An animation that does not loop stays on its first or last
        // frame.
        return animation.loops ? (frame % count + count) % count : ClampFrame(frame, count);
    };
    const size_t start = inRange(startFrame);
    const size_t end = inRange(endFrame);
    // Bounds are optional in the file; without them the skeleton keeps those it came with.
    if (!animation.bounds.empty()) {
        skeleton.bounds = Union(animation.bounds[start], animation.bounds[end]);
    }
    const size_t count = animation.joints.size();
    for (size_t i = 0; i < count; i++) {
        // Poses lie frame after frame, so with 30 joints, joint 5 of frame 2 is at 2 * 30 + 5 =
        // 65.
        skeleton.bones[i] = {animation.joints[i].parent,
                             Blend(animation.poses[start * count + i], animation.poses[end * count + i], fraction)};
    }
    skeleton.numBones = static_cast<uint16_t>(count);
}

} // namespace

bool RE_BuildSkeleton(refSkeleton_t* skeleton, int handle, int startFrame, int endFrame, float fraction,
                      bool clearOrigin)
{
    const animation_t& animation = R_GetAnimationByHandle(handle);
    if (animation.md5 && !animation.md5->frames.empty()) {
        BuildFromMD5(*skeleton, *animation.md5, startFrame, endFrame, fraction, clearOrigin);
    } else if (animation.iqm && !animation.iqm->poses.empty()) {
        // `clearOrigin` is not passed on, so the roots of IQM animations keep their position.
        BuildFromIQM(*skeleton, *animation.iqm, startFrame, endFrame, fraction);
    } else {
        return false;
    }
    // Set after the bones are written, and not at all on failure, where the skeleton stays
    // untouched.
    skeleton->type = SK_RELATIVE;
    return true;
}

bool RE_BlendSkeleton(refSkeleton_t* skeleton, const refSkeleton_t* blend, float fraction)
{
    if (skeleton->numBones != blend->numBones) {
        Log::Warn("RE_BlendSkeleton: different number of bones %d != %d", skeleton->numBones, blend->numBones);
        return false;
    }
    // The bone count comes with the caller's record, so the limit keeps the index inside the array
    // whatever it says.
    for (int i = 0; i < std::min<int>(skeleton->numBones, MAX_BONES); i++) {
        skeleton->bones[i].transform = Blend(skeleton->bones[i].transform, blend->bones[i].transform, fraction);
    }
    // Covers both poses in full, whatever the fraction; parents and type remain those of the first
    // skeleton.
    skeleton->bounds.Add(blend->bounds);
    return true;
}

int RE_AnimNumFrames(int handle)
{
    // A bad handle gives the default animation, which has no data, and so the answer 0.
    const animation_t& animation = R_GetAnimationByHandle(handle);
    return animation.md5   ? static_cast<int>(animation.md5->frames.size())
           : animation.iqm ? animation.iqm->frameCount
                           : 0;
}

int RE_AnimFrameRate(int handle)
{
    const animation_t& animation = R_GetAnimationByHandle(handle);
    return animation.md5 ? animation.md5->frameRate : animation.iqm ? animation.iqm->frameRate : 0;
}
