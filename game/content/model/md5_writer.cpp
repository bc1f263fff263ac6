// The writers of MD5 mesh and animation text.
#include "content/model/skeletal_model.h"

#include "core/text/format.h"

namespace Content {
namespace {

using Str::Format;

// Writes a skeletal model as MD5 text: Md5MeshText gives the joints and meshes, Md5AnimationText
// one animation. Both list the joints in the model's order, so that an index means the same joint
// in either text. The mesh text has joints in model space, while the animation text has them
// relative to their parents. Vectors and rotations pass through the Numbers overloads, which fix
// the precision and the sign of rotations.
constexpr std::string_view OPENING = "MD5Version 10\ncommandline \"\"\n\n";
constexpr int CHANNEL_COMPONENTS = 6;

std::string Numbers(glm::vec3 vector)
{
    return Format("%.6f %.6f %.6f", vector.x, vector.y, vector.z);
}

// The reader takes w to be negative.
std::string Numbers(glm::quat rotation)
{
    // Only x, y and z are written, so the reader has to rebuild w from the unit length. A rotation
    // and its negation turn alike, so the sign can be chosen freely: 90 degrees about z, with z
    // and w both 0.707107, is written with z as -0.707107.
    return Numbers(glm::vec3(rotation.x, rotation.y, rotation.z) * (rotation.w > 0 ? -1.0f : 1.0f));
}

// The type of the second value picks the overload of Numbers: a vector for bounds, a rotation for
// joints.
template <typename Second>
std::string Pair(glm::vec3 first, Second second)
{
    return Format("( %s ) ( %s )\n", Numbers(first), Numbers(second));
}

std::string MeshText(const Mesh& mesh, const std::vector<Placement>& bindPose)
{
    std::string text = Format("\nmesh {\n\tshader \"%s\"\n\tnumverts %d\n", mesh.material, mesh.vertices.size());
    // Weights come after the triangles in the text but are found along with the vertices, so they
    // are gathered apart.
    std::string weights;
    int weightCount = 0;
    for (size_t i = 0; i < mesh.vertices.size(); i++) {
        const Mesh::Vertex& vertex = mesh.vertices[i];
        const int count = vertex.blend > 0 ? 2 : 1;
        // Names the vertex's first weight and how many it has, so this must come before the loop
        // below advances weightCount. Blends of 0, 0.25 and 0 give the pairs 0 1, 1 2 and 3 1.
        text +=
            Format("\tvert %d ( %.6f %.6f ) %d %d\n", i, vertex.texCoords.s, vertex.texCoords.t, weightCount, count);
        for (int k = 0; k < count; k++) {
            // The position is stored in the space of the joint, by undoing its bind placement. The
            // parts add up to 1: a blend of 0.25 gives 0.75 to the first joint and 0.25 to the
            // second.
            weights += Format("\tweight %d %d %.6f ( %s )\n", weightCount++, vertex.joints[k],
                              k == 0 ? 1 - vertex.blend : vertex.blend,
                              Numbers(bindPose[vertex.joints[k]].Inverse() * vertex.position));
        }
    }
    text += Format("\tnumtris %d\n", mesh.triangles.size());
    for (size_t i = 0; i < mesh.triangles.size(); i++) {
        text += Format("\ttri %d %d %d %d\n", i, mesh.triangles[i][0], mesh.triangles[i][1], mesh.triangles[i][2]);
    }
    return text + Format("\tnumweights %d\n%s}\n", weightCount, weights);
}

} // namespace

std::string Md5MeshText(const SkeletalModel& model)
{
    const std::vector<Placement> bindPose = model.InModelSpace(model.BindPose());
    std::string text =
        Format("%snumJoints %d\nnumMeshes %d\n\njoints {\n", OPENING, model.joints.size(), model.meshes.size());
    for (size_t i = 0; i < bindPose.size(); i++) {
        text += Format("\t\"%s\" %d %s", model.joints[i].name, model.joints[i].parent,
                       Pair(bindPose[i].origin, bindPose[i].rotation));
    }
    text += "}\n";
    for (const Mesh& mesh : model.meshes) {
        text += MeshText(mesh, bindPose);
    }
    return text;
}

// Every component of every joint is animated.
std::string Md5AnimationText(const SkeletalModel& model, const SkeletalModel::Animation& animation)
{
    const size_t jointCount = model.joints.size();
    std::string text =
        Format("%snumFrames %d\nnumJoints %d\nframeRate %d\nnumAnimatedComponents %d\n\nhierarchy {\n", OPENING,
               animation.frames.size(), jointCount, animation.frameRate, jointCount * CHANNEL_COMPONENTS);
    // The flags have six bits set, 63, one for each number of a joint's origin and rotation. The
    // last value is where the joint's numbers start in a frame: joint 2 starts at 12.
    for (size_t i = 0; i < jointCount; i++) {
        text += Format("\t\"%s\" %d %d %d\n", model.joints[i].name, model.joints[i].parent,
                       (1 << CHANNEL_COMPONENTS) - 1, i * CHANNEL_COMPONENTS);
    }
    text += "}\n\nbounds {\n";
    for (const Pose& pose : animation.frames) {
        const Bounds bounds = model.BoundsIn(pose);
        text += "\t" + Pair(bounds.mins, bounds.maxs);
    }
    text += "}\n\nbaseframe {\n";
    for (const Placement& joint : model.BindPose()) {
        text += "\t" + Pair(joint.origin, joint.rotation);
    }
    text += "}\n";
    for (size_t frame = 0; frame < animation.frames.size(); frame++) {
        text += Format("\nframe %d {\n", frame);
        // Each pose must hold one placement per joint, in joint order, to match the counts and
        // starts given above.
        for (const Placement& joint : animation.frames[frame]) {
            text += Format("\t%s %s\n", Numbers(joint.origin), Numbers(joint.rotation));
        }
        text += "}\n";
    }
    return text;
}

} // namespace Content
