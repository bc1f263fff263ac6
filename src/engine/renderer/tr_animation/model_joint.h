// A joint of a skeletal model, which the model's own animations share.
#pragma once

#include "renderer/public/skeleton.h"

#include <cstdint>

struct modelJoint_t {
    const char* name;
    int16_t parent;                  // negative for a root
    boneTransform_t inverseBindPose; // from model space to the joint's
};
