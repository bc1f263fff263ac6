// Poses of a skeletal model.
#include "content/model/skeletal_model.h"

namespace Content {

// Turns poses relative to parents into placements in model space, and finds the bounds of a posed
// model. BoundsIn uses InModelSpace twice, for the bind pose and the given one.
Pose SkeletalModel::BindPose() const
{
    Pose pose;
    for (const Joint& joint : joints) {
        pose.push_back(joint.local);
    }
    return pose;
}

std::vector<Placement> SkeletalModel::InModelSpace(const Pose& pose) const
{
    std::vector<Placement> placements;
    for (size_t i = 0; i < joints.size(); i++) {
        // The parent's placement must already be in the list, which is why parents come before
        // their children.
        placements.push_back(joints[i].parent < 0 ? pose[i] : placements[joints[i].parent] * pose[i]);
    }
    return placements;
}

// A blended vertex lies between where its two joints would put it.
Bounds SkeletalModel::BoundsIn(const Pose& pose) const
{
    const std::vector<Placement> bind = InModelSpace(BindPose());
    const std::vector<Placement> posed = InModelSpace(pose);
    Bounds bounds = Bounds::Empty();
    for (const Mesh& mesh : meshes) {
        for (const Mesh::Vertex& vertex : mesh.vertices) {
            for (const int joint : vertex.joints) {
                // Takes the vertex into the joint's space as bound, then out again as posed. Both
                // joints count even when the blend is 0.
                bounds.Add(posed[joint] * (bind[joint].Inverse() * vertex.position));
            }
        }
    }
    return bounds;
}

} // namespace Content
