// Joints, scale and vertex buffers of skeletal models, and the check that an animation fits one.
#include "renderer/tr_model/skeletal.h"

#include "core/log/log.h"
#include "core/text/strings.h"
#include "renderer/tr_animation/animation.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_model/model.h"
#include "renderer/tr_vbo/buffers.h"

#include <algorithm>

// Finds joints, scales vertices into the range of the vertex buffers, builds those buffers and
// matches animations to models. ChooseInternalScale has to run after the bounds are set and before
// Normalize, which divides by its result. RE_CheckSkeleton picks the check by the model's type,
// and both checks end in MatchJoints, which fills in the skeleton's parents.
int skeletalModel_t::FindJoint(std::string_view name) const
{
    const auto found = std::find_if(joints.begin(), joints.end(),
                                    [name](const modelJoint_t& joint) { return Str::IsIEqual(joint.name, name); });
    return found == joints.end() ? -1 : static_cast<int>(found - joints.begin());
}

void skeletalModel_t::ChooseInternalScale()
{
    // The largest distance from the origin along any axis counts, not the size of the box: bounds
    // from (-10, -5, 0) to (8, 6, 72) give (10, 6, 72), and so a scale of 72.
    const glm::vec3 extent = glm::max(glm::abs(bounds.mins), glm::abs(bounds.maxs));
    internalScale = std::max({extent.x, extent.y, extent.z});
}

void skeletalModel_t::Normalize(std::span<skinnedVertex_t> vertices) const
{
    for (skinnedVertex_t& vertex : vertices) {
        // With a scale of 72, a coordinate of 36 becomes 0.5. A scale of zero, from bounds that
        // are a single point at the origin, leaves positions as they are. A second call would
        // divide again.
        vertex.position /= internalScale > 0 ? internalScale : 1;
    }
}

VBO_t* R_CreateSkinnedVBO(std::string_view name, std::span<const skinnedVertex_t> vertices,
                          std::span<const uint8_t> jointNumbers, std::span<const glm::u8vec4> colors)
{
    // One array for each attribute, all in the order of the vertices, so that the same index means
    // the same vertex in each.
    std::vector<glm::vec3> positions;
    std::vector<qtangent_t> qtangents;
    std::vector<half2_t> texCoords;
    std::vector<glm::ivec4> joints;
    std::vector<glm::vec4> weights;
    for (const skinnedVertex_t& vertex : vertices) {
        positions.push_back(vertex.position);
        qtangents.push_back(R_TBNtoQtangents(vertex.tangent, vertex.binormal, vertex.normal));
        texCoords.push_back(vertex.texCoords);
        weights.push_back(vertex.weights);
        // The joint numbers widen from bytes to integers here, and the reference lets the loop
        // below rewrite them in place.
        glm::ivec4& numbers = joints.emplace_back(vertex.joints);
        for (int i = 0; i < MAX_VERTEX_WEIGHTS && !jointNumbers.empty(); i++) {
            // If the map holds 2 at place 7, joint 7 of the model becomes 2. All four slots are
            // looked up, even those of weight zero, so their numbers must lie within the map as
            // well.
            numbers[i] = jointNumbers[numbers[i]];
        }
    }
    const vboData_t data{.xyz = positions,
                         .qtangent = qtangents,
                         .color = colors,
                         .st = texCoords,
                         .boneIndexes = joints,
                         .boneWeights = weights,
                         .numVerts = static_cast<int>(vertices.size())};
    return R_CreateStaticVBO(name, data, VBO_LAYOUT_SKINNED);
}

namespace {

// Copies the model's parents for as long as the names agree.
template <typename Joint>
bool MatchJoints(refSkeleton_t& skeleton, std::span<const modelJoint_t> joints, std::span<const Joint> animated)
{
    // Joints are compared by position, so the same names in another order do not match. The
    // callers have made sure that both lists are equally long, without which this would read past
    // the end of the shorter one.
    for (size_t i = 0; i < joints.size(); i++) {
        if (!Str::IsIEqual(joints[i].name, animated[i].name)) {
            return false;
        }
        // Parents are written as the loop goes, so a later mismatch returns false with the earlier
        // ones already changed.
        skeleton.bones[i].parentIndex = joints[i].parent;
    }
    return true;
}

bool CheckMD5(refSkeleton_t& skeleton, const model_t& model, const animation_t& animation, int handle)
{
    const auto joints = model.Skeletal()->joints;
    if (!animation.md5) {
        Log::Warn("RE_BuildSkeleton: bad animation '%s' with handle %i", animation.name, handle);
        return false;
    }
    // The counts are compared before the names because MatchJoints relies on them. A difference in
    // names returns false without a warning.
    if (joints.size() != animation.md5->channels.size()) {
        Log::Warn("RE_CheckSkeleton: model '%s' has different number of bones than animation '%s': %d != %d",
                  model.name, animation.name, joints.size(), animation.md5->channels.size());
        return false;
    }
    return MatchJoints(skeleton, joints, animation.md5->channels);
}

bool CheckIQM(refSkeleton_t& skeleton, const model_t& model, const IQAnim_t* animation)
{
    const auto joints = model.Skeletal()->joints;
    // Without this test, a model and an animation that both have no joints would count as a match.
    if (joints.empty()) {
        Log::Warn("R_IQMCheckSkeleton: '%s' has no bones", model.name);
        return false;
    }
    if (!animation) {
        Log::Warn("R_IQMCheckSkeleton: bad animation");
        return false;
    }
    if (joints.size() != animation->joints.size()) {
        Log::Warn("R_IQMCheckSkeleton: model '%s' has different number of bones than animation '%s': %d != %d",
                  model.name, animation->name, joints.size(), animation->joints.size());
        return false;
    }
    return MatchJoints(skeleton, joints, animation->joints);
}

} // namespace

bool RE_CheckSkeleton(refSkeleton_t* skeleton, int modelHandle, int animationHandle)
{
    const model_t& model = *R_GetModelByHandle(modelHandle);
    const animation_t& animation = R_GetAnimationByHandle(animationHandle);
    // Both checks dereference Skeletal(), so other kinds of model must be turned away first.
    if (!model.Skeletal()) {
        Log::Warn("RE_CheckSkeleton: '%s' is not a skeletal model", model.name);
        return false;
    }
    return model.type == MOD_MD5 ? CheckMD5(*skeleton, model, animation, animationHandle)
                                 : CheckIQM(*skeleton, model, animation.iqm);
}
