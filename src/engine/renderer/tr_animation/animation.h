// The records of skeletal animations, and the table of them. Everything lies on the hunk.
#pragma once

#include "renderer/public/skeleton.h"
#include "renderer/tr_animation/model_joint.h"
#include "renderer/tr_common/shares/animation_globals.h"

#include "core/geometry/bounds.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// One joint of an MD5 animation.
struct md5AnimChannel_t {
    static constexpr int VALUE_COUNT = 6;

    const char* name;
    int16_t parent;        // negative for a root
    uint8_t componentBits; // bit i: value i is animated, and takes the next of a frame's components
    uint16_t firstComponent;
    float baseValues[VALUE_COUNT]; // position x, y, z, then rotation x, y, z
};

struct md5AnimFrame_t {
    Bounds bounds;
    std::span<const float> components; // enough for every channel
};

struct md5Anim_t {
    std::span<const md5AnimFrame_t> frames;
    std::span<const md5AnimChannel_t> channels;
    int frameRate;
};

// An animation of an IQM model, which comes in the model's file.
struct IQAnim_t {
    const char* name;
    int frameCount;
    int frameRate;
    bool loops;
    std::span<const modelJoint_t> joints;   // those of its model
    std::span<const boneTransform_t> poses; // frame after frame, relative to the parent; empty when the file has none
    std::span<const Bounds> bounds;         // one for each frame, or none
};

// At most one of the two is set; neither when it failed to load.
struct animation_t {
    const char* name;
    int index; // its handle
    const md5Anim_t* md5;
    const IQAnim_t* iqm;
};

// Warns about a bad handle and gives animation 0.
const animation_t& R_GetAnimationByHandle(int handle);

// Does nothing when the name is taken.
void RE_RegisterAnimationIQM(std::string_view name, const IQAnim_t* animation);

// `text` is terminated. Throws BadModelFile; drops on a bad parent.
const md5Anim_t* R_LoadMD5Anim(const char* text, std::string_view name);
