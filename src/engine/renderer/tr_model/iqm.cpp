// Builds a model from a checked IQM file.
#include "renderer/tr_model/iqm.h"

#include "renderer/tr_animation/animation.h"
#include "renderer/tr_animation/bone_transform.h"
#include "renderer/tr_animation/loading.h"
#include "renderer/tr_common/cvars/buffers.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_model/iqm_file.h"
#include "renderer/tr_model/model.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_vbo/buffers.h"

#include <cmath>

namespace {

using Iqm::ArrayType;

// The weights of a vertex add up to this, so dividing by it makes them add up to 1.
constexpr int FULL_WEIGHT = 255;

// Channels 0 to 2 are the translation, 3 to 6 the rotation with its w last, and 7 to 9 the scale.
// The w goes first here. One scale stands for all three, so HasUniformScale must have passed
// beforehand.
boneTransform_t ToTransform(const Iqm::Channels& channels)
{
    return {{channels[6], channels[3], channels[4], channels[5]}, {channels[0], channels[1], channels[2]}, channels[7]};
}

// The first weight is whatever the others leave; should they exceed the whole, the largest give way.
glm::vec4 ToWeights(glm::u8vec4 stored)
{
    // The stored first weight is not read. With 100 in each of the others, first starts at -45;
    // the loop takes 15 from each, which leaves 0, 85, 85 and 85. The sum stays 255 throughout,
    // and no weight drops below 0.
    std::array<int, 3> rest = {stored[1], stored[2], stored[3]};
    int first = FULL_WEIGHT - rest[0] - rest[1] - rest[2];
    for (; first < 0; first++) {
        --*std::max_element(rest.begin(), rest.end());
    }
    return glm::vec4(first, rest[0], rest[1], rest[2]) / float{FULL_WEIGHT};
}

// Turns a checked file into a model on the hunk. What is gathered in vectors is copied there
// before they go, so the model keeps no reference to the file, while the builder itself does and
// must not outlive it.
class IqmBuilder {
public:
    explicit IqmBuilder(const IqmFile& file)
        : file(file), model(*R_HunkRecord<IQModel_t>()), text(R_HunkText(file.text)),
          vertices(R_HunkArray<skinnedVertex_t>(file.header.vertexCount))
    {
    }

    // The order matters: the animations, the joint indexes of the vertices and the choice of
    // buffers all read model.joints, and the buffers are made from the finished vertices and
    // triangles.
    IQModel_t* Build()
    {
        BuildJoints();
        BuildAnimations(DecodePoses());
        BuildVertices();
        model.triangles = R_HunkCopy(file.triangles);
        CreateBuffers();
        BuildSurfaces();
        return &model;
    }

private:
    void BuildJoints()
    {
        std::vector<boneTransform_t> bindPoses;
        std::vector<modelJoint_t> joints;
        for (const Iqm::Joint& joint : file.joints) {
            const boneTransform_t local = ToTransform(joint.transform);
            // The parent's pose is there already, because ReadJoints accepts only parents that
            // come before their children. The product takes the joint into the model's space; a
            // root is there from the start.
            bindPoses.push_back(joint.parent < 0 ? local : bindPoses[joint.parent] * local);
            // The inverse takes a vertex from the model's space into that of the joint, where a
            // pose can then move it.
            joints.push_back({text + joint.name, static_cast<int16_t>(joint.parent), Inverse(bindPoses.back())});
        }
        model.joints = R_HunkCopy(joints);
    }

    // Unpacks all frames into one array, frame after frame, with one transform for each joint.
    // Without poses the array is empty and the loop does not run, so the remainder below is not
    // taken by zero.
    std::span<const boneTransform_t> DecodePoses() const
    {
        const auto poses = R_HunkArray<boneTransform_t>(file.header.frameCount * file.poses.size());
        auto nextValue = file.frameValues.begin();
        for (size_t i = 0; i < poses.size(); i++) {
            // With 3 joints, entry 7 is joint 1 of frame 2.
            const Iqm::Pose& pose = file.poses[i % file.poses.size()];
            Iqm::Channels channels = pose.offsets;
            for (int k = 0; k < Iqm::CHANNEL_COUNT; k++) {
                // Only channels in the mask have a value in the stream; the others keep their
                // offset. An offset of 1, a scale of 0.5 and a value of 4 give 3. ReadFrames
                // counts the same bits, so the values last exactly to the end.
                if (pose.channelMask & (1u << k)) {
                    channels[k] += static_cast<float>(*nextValue++) * pose.scales[k];
                }
            }
            // The scale may change from frame to frame, so it can only be checked once decoded.
            RequireOfModel(IqmFile::HasUniformScale(channels), "R_LoadIQM: file %s contains an invalid scale.",
                           file.name);
            poses[i] = ToTransform(channels);
        }
        return poses;
    }

    void BuildAnimations(std::span<const boneTransform_t> poses)
    {
        const auto bounds = R_HunkArray<Bounds>(file.frameBounds.size());
        std::transform(file.frameBounds.begin(), file.frameBounds.end(), bounds.begin(),
                       [](const Iqm::FrameBounds& frame) { return frame.bounds; });

        std::vector<IQAnim_t> animations;
        // The animations share the arrays of poses and bounds, each viewing its own frames: with 3
        // joints, 20 frames from frame 10 on are 60 poses starting at 30. A frame rate that no int
        // can hold, or a NaN, becomes 0, because converting it would be undefined.
        for (const Iqm::Animation& stored : file.animations) {
            animations.push_back({
                .name = text + stored.name,
                .frameCount = static_cast<int>(stored.frameCount),
                .frameRate = std::abs(stored.frameRate) < 0x1p31f ? static_cast<int>(stored.frameRate) : 0,
                .loops = (stored.flags & Iqm::ANIMATION_LOOPS) != 0,
                .joints = model.joints,
                .poses = poses.subspan(stored.firstFrame * file.poses.size(), stored.frameCount * file.poses.size()),
                .bounds = bounds.empty() ? bounds : bounds.subspan(stored.firstFrame, stored.frameCount),
            });
        }
        model.animations = R_HunkCopy(animations);
    }

    template <typename Element, typename Store>
    void ForEachVertex(const Iqm::VertexArray& array, Store store)
    {
        const std::vector<Element> elements = file.Elements<Element>(array);
        // Elements returns one element for each vertex of the header, which is also the size of
        // vertices.
        for (size_t i = 0; i < elements.size(); i++) {
            store(vertices[i], elements[i]);
        }
    }

    void ReadArray(const Iqm::VertexArray& array)
    {
        // Arrays of a type without a case here are passed over; ReadVertexArrays has let them
        // through with only their size, format and range checked.
        switch (array.type) {
        case ArrayType::Position:
            return ForEachVertex<glm::vec3>(
                array, [](skinnedVertex_t& vertex, glm::vec3 position) { vertex.position = position; });
        case ArrayType::TexCoord:
            return ForEachVertex<glm::vec2>(array, [](skinnedVertex_t& vertex, glm::vec2 st) {
                vertex.texCoords = {floatToHalf(st.s), floatToHalf(st.t)};
            });
        case ArrayType::Normal:
            return ForEachVertex<glm::vec3>(array,
                                            [](skinnedVertex_t& vertex, glm::vec3 normal) { vertex.normal = normal; });
        // The file stores no binormal. The cross product gives its line and w its sign, which
        // differs where the texture is mirrored.
        case ArrayType::Tangent:
            return ForEachVertex<glm::vec4>(array, [](skinnedVertex_t& vertex, glm::vec4 tangent) {
                vertex.tangent = tangent;
                vertex.binormal = glm::cross(vertex.normal, vertex.tangent) * tangent.w;
            });
        case ArrayType::JointIndexes:
            return ForEachVertex<glm::u8vec4>(
                array, [this](skinnedVertex_t& vertex, glm::u8vec4 joints) { vertex.joints = CheckJoints(joints); });
        case ArrayType::JointWeights:
            return ForEachVertex<glm::u8vec4>(
                array, [](skinnedVertex_t& vertex, glm::u8vec4 weights) { vertex.weights = ToWeights(weights); });
        // Colours are kept apart from the vertices and handed over separately in CreateBuffers.
        case ArrayType::Color:
            colors = file.Elements<glm::u8vec4>(array);
            return;
        }
    }

    // A model without joints is drawn with a single bone.
    glm::u8vec4 CheckJoints(glm::u8vec4 joints) const
    {
        if (model.joints.empty()) {
            return glm::u8vec4(0);
        }
        // All four indexes have to be valid, even those with no weight.
        RequireOfModel(std::max({joints[0], joints[1], joints[2], joints[3]}) < model.joints.size(),
                       "R_LoadIQM: file %s contains an invalid joint index.", file.name);
        return joints;
    }

    void BuildVertices()
    {
        // A file without colours gets zeros, so the buffer has a colour for each vertex in either
        // case.
        colors.resize(vertices.size(), glm::u8vec4(0));
        for (skinnedVertex_t& vertex : vertices) {
            // In a file without weights, each vertex follows its first joint alone. A weight array
            // replaces all four values.
            vertex.weights[0] = 1;
        }
        for (const Iqm::VertexArray& array : file.vertexArrays) {
            ReadArray(array);
        }

        // Gathered from the positions as the file has them, before Normalize is given the
        // vertices.
        model.bounds = Bounds::Empty();
        for (const skinnedVertex_t& vertex : vertices) {
            model.bounds.Add(vertex.position);
        }
        model.ChooseInternalScale();
        model.Normalize(vertices);
        model.vertices = vertices;
    }

    void CreateBuffers()
    {
        // A model with more joints than the GPU can take gets no buffers and is left to the CPU,
        // which has the vertices and triangles on the hunk.
        if (r_vboModels->integer && glConfig2.gpuSkinning &&
            std::ssize(model.joints) <= glConfig2.gpuSkinningBonesMax) {
            model.vbo = R_CreateSkinnedVBO("IQM surface VBO", vertices, {}, colors);
            model.ibo = R_CreateStaticIBO2("IQM surface IBO", model.triangles);
        }
    }

    // The material and name offsets were checked against the text, and the model is on the hunk,
    // so the surfaces may keep pointers to both. A name offset of 0 stands for no name.
    void BuildSurfaces()
    {
        std::vector<srfIQModel_t> surfaces;
        for (const Iqm::Mesh& mesh : file.meshes) {
            shader_t* const shader = R_FindShader(text + mesh.material, shaderType_t::Model);
            surfaces.push_back({{SF_IQM},
                                &model,
                                mesh.name ? text + mesh.name : "",
                                shader->defaulted ? tr.defaultShader : shader,
                                mesh.firstVertex,
                                mesh.vertexCount,
                                mesh.firstTriangle,
                                mesh.triangleCount});
        }
        model.surfaces = R_HunkCopy(surfaces);
    }

    const IqmFile& file;
    IQModel_t& model;
    const char* text; // the file's names, on the hunk
    // The same memory that model.vertices shows as constant once the vertices are done.
    std::span<skinnedVertex_t> vertices;
    std::vector<glm::u8vec4> colors;
};

} // namespace

// The file is checked before the builder takes anything from the hunk, but building can still
// throw, for a bad scale in a frame or a bad joint index.
IQModel_t* R_LoadIQModel(Util::ByteSpan bytes, std::string_view name)
{
    const IqmFile file(bytes, name);
    IQModel_t* const model = IqmBuilder(file).Build();

    // A lone animation can also be found by the model's name alone.
    if (model->animations.size() == 1) {
        RE_RegisterAnimationIQM(name, &model->animations.front());
    }
    for (const IQAnim_t& animation : model->animations) {
        // Cut to leave room for a final zero byte within MODEL_NAME_SIZE. The registry is given
        // pointers into the hunk, not copies made here.
        RE_RegisterAnimationIQM(
            Str::Format("%s:%.*s", name, MODEL_NAME_SIZE, animation.name).substr(0, MODEL_NAME_SIZE - 1), &animation);
    }
    return model;
}
