// A skeletal model, and its files in both formats.
#pragma once

#include "content/model/mesh.h"
#include "core/geometry/bounds.h"

namespace Content {

// For each joint, its placement within its parent.
using Pose = std::vector<Placement>;

struct SkeletalModel {
    struct Joint {
        std::string name;
        int parent; // an earlier joint, or -1
        Placement local;
    };

    struct Animation {
        std::string name;
        int frameRate;
        bool loops;
        std::vector<Pose> frames;
    };

    std::vector<Joint> joints;
    std::vector<Mesh> meshes; // in the bind pose
    std::vector<Animation> animations = {};

    Pose BindPose() const;
    std::vector<Placement> InModelSpace(const Pose& pose) const;
    Bounds BoundsIn(const Pose& pose) const;
};

std::string Md5MeshText(const SkeletalModel& model);
std::string Md5AnimationText(const SkeletalModel& model, const SkeletalModel::Animation& animation);

// With all animations. The model may have no joints.
std::string IqmBytes(const SkeletalModel& model);

} // namespace Content
