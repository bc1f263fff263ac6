// The IQM writer.
#include "content/model/skeletal_model.h"

#include "content/files.h"
#include "renderer/tr_model/iqm_format.h"

#include <glm/ext/vector_uint4_sized.hpp>

#include <algorithm>
#include <cmath>

namespace Content {
namespace {

using Iqm::ArrayType;

// Serialises a skeletal model as IQM. The file begins with blank room for the header; each step
// appends its records, notes their count and offset in the header, and the finished header finally
// fills the room. Names gather in a text block of their own, which is appended once the last one
// is known. Meshes are merged into one list of vertices and triangles, and animations into one
// list of frames.
Iqm::Channels ChannelsOf(const Placement& placement)
{
    const auto& [origin, rotation] = placement;
    // This order of channels is the meaning of the index k in ChooseRanges and WriteFrames. The
    // scale is constantly 1, so it takes no space in the frames.
    return {origin.x, origin.y, origin.z, rotation.x, rotation.y, rotation.z, rotation.w, 1, 1, 1};
}

class IqmWriter {
public:
    // The model is held by reference and must outlive the writer.
    explicit IqmWriter(const SkeletalModel& model) : model(model) {}

    std::string Write()
    {
        WriteMeshes();
        WriteJoints();
        WriteAnimations();
        // No name may be added after this point, as the text is copied into the file here. Offsets
        // of names count from the start of the text, not of the file.
        header.num_text = EndOf(text);
        header.ofs_text = AppendRecords(file, std::span(text));
        std::copy_n(Iqm::IDENTIFIER, sizeof(header.identifier), header.identifier);
        header.version = Iqm::VERSION;
        header.fileSize = EndOf(file);
        // The file is moved out, so a writer serves for one call.
        return WithHeader(std::move(file), header);
    }

private:
    // The terminating zero is stored too. With the arm, "shell" gets offset 1 and its material 1 +
    // 6 = 7.
    uint32_t Name(const std::string& name) { return AppendRecords(text, std::span(name.c_str(), name.size() + 1)); }

    template <typename Record>
    void Section(const std::vector<Record>& records, int32_t& count, int32_t& offset)
    {
        count = static_cast<int32_t>(records.size());
        // An empty section gets offset 0 instead of pointing at whatever is appended next.
        offset = records.empty() ? 0 : AppendRecords(file, std::span(records));
    }

    template <typename Vector>
    Iqm::VertexArray Array(ArrayType type, const std::vector<Vector>& elements)
    {
        // Elements are either float vectors or byte vectors, so what is not float is stored as
        // bytes.
        const Iqm::Format format =
            std::is_same_v<typename Vector::value_type, float> ? Iqm::Format::Float : Iqm::Format::UnsignedByte;
        return {type, 0, format, static_cast<uint32_t>(Vector::length()), AppendRecords(file, std::span(elements))};
    }

    void WriteVertices(const Mesh& whole)
    {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec2> texCoords;
        std::vector<glm::u8vec4> joints;
        std::vector<glm::u8vec4> weights;
        for (const Mesh::Vertex& vertex : whole.vertices) {
            // The first weight is the remainder, so that the two add up to 255 despite rounding: a
            // blend of 0.5 gives 127 and 128. The blend must lie from 0 to 1.
            const long second = std::lround(vertex.blend * UINT8_MAX);
            positions.push_back(vertex.position);
            texCoords.push_back(vertex.texCoords);
            joints.emplace_back(vertex.joints[0], vertex.joints[1], 0, 0);
            weights.emplace_back(UINT8_MAX - second, second, 0, 0);
        }
        // Building this list already appends the vertex data; the table that points to it follows
        // through Section.
        std::vector arrays = {Array(ArrayType::Position, positions), Array(ArrayType::TexCoord, texCoords),
                              Array(ArrayType::Normal, whole.Normals()), Array(ArrayType::Tangent, whole.Tangents())};
        // Without joints there is nothing for the indexes to refer to, so both arrays are left
        // out.
        if (!model.joints.empty()) {
            arrays.insert(arrays.end(),
                          {Array(ArrayType::JointIndexes, joints), Array(ArrayType::JointWeights, weights)});
        }
        header.vertexCount = static_cast<int32_t>(positions.size());
        Section(arrays, header.vertexArrayCount, header.vertexArraysOffset);
    }

    void WriteMeshes()
    {
        Mesh whole;
        std::vector<Iqm::Mesh> meshes;
        for (const Mesh& mesh : model.meshes) {
            const auto first = static_cast<uint32_t>(whole.vertices.size());
            // The starts are read before the mesh's own data is added to the whole.
            meshes.push_back({Name(mesh.name), Name(mesh.material), first, static_cast<uint32_t>(mesh.vertices.size()),
                              static_cast<uint32_t>(whole.triangles.size()),
                              static_cast<uint32_t>(mesh.triangles.size())});
            whole.vertices.insert(whole.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
            for (const auto& [a, b, c] : mesh.triangles) {
                // A mesh counts from its own first vertex. After 100 earlier vertices, its
                // triangle 0, 1, 2 becomes 100, 101, 102.
                whole.triangles.push_back({first + a, first + b, first + c});
            }
        }
        Section(meshes, header.meshCount, header.meshesOffset);
        Section(whole.triangles, header.triangleCount, header.trianglesOffset);
        WriteVertices(whole);
    }

    void WriteJoints()
    {
        std::vector<Iqm::Joint> joints;
        for (const SkeletalModel::Joint& joint : model.joints) {
            joints.push_back({Name(joint.name), joint.parent, ChannelsOf(joint.local)});
        }
        Section(joints, header.jointCount, header.jointsOffset);
    }

    // Each channel that moves is spread over 16 bits.
    Iqm::Pose ChooseRanges(size_t joint, const std::vector<Pose>& frames) const
    {
        // The range starts from the first frame's values, so there must be at least one frame.
        Iqm::Pose pose{model.joints[joint].parent, 0, ChannelsOf(frames.front()[joint]), {}};
        for (int k = 0; k < Iqm::CHANNEL_COUNT; k++) {
            float highest = pose.offsets[k];
            for (const Pose& frame : frames) {
                pose.offsets[k] = std::min(pose.offsets[k], ChannelsOf(frame[joint])[k]);
                highest = std::max(highest, ChannelsOf(frame[joint])[k]);
            }
            // A channel that runs from 2 to 10 gets offset 2 and scale 8 / 65535, so 2 is stored
            // as 0 and 10 as 65535.
            pose.scales[k] = (highest - pose.offsets[k]) / UINT16_MAX;
            // A channel that stands still has scale 0 and a clear bit, and its offset alone holds
            // the value.
            pose.channelMask |= (pose.scales[k] > 0) << k;
        }
        return pose;
    }

    void WriteFrames(const std::vector<Pose>& frames)
    {
        std::vector<Iqm::Pose> poses;
        // Ranges span the frames of all animations together, since a joint has one offset and
        // scale per channel for the whole file.
        for (size_t joint = 0; joint < model.joints.size(); joint++) {
            poses.push_back(ChooseRanges(joint, frames));
        }
        std::vector<uint16_t> values;
        std::vector<Iqm::FrameBounds> bounds;
        for (const Pose& frame : frames) {
            bounds.push_back({model.BoundsIn(frame), {}});
            for (size_t joint = 0; joint < poses.size(); joint++) {
                for (int k = 0; k < Iqm::CHANNEL_COUNT; k++) {
                    // This test must agree with the mask bit set in ChooseRanges, or a reader
                    // would assign values to the wrong channels. It also avoids dividing by zero.
                    if (const Iqm::Pose& pose = poses[joint]; pose.scales[k] > 0) {
                        values.push_back(static_cast<uint16_t>(
                            std::lround((ChannelsOf(frame[joint])[k] - pose.offsets[k]) / pose.scales[k])));
                    }
                }
            }
        }
        Section(poses, header.poseCount, header.posesOffset);
        Section(bounds, header.frameCount, header.boundsOffset);
        // Each frame stores the same channels, so the division is exact: 25 frames with 5 moving
        // channels make 125 values, 5 per frame.
        header.frameChannelCount = static_cast<int32_t>(values.size() / frames.size());
        header.framesOffset = AppendRecords(file, std::span(values));
    }

    void WriteAnimations()
    {
        std::vector<Iqm::Animation> animations;
        std::vector<Pose> frames;
        for (const SkeletalModel::Animation& animation : model.animations) {
            // An animation is a range of the shared frames: the arm's "work" starts at 0 with 24
            // frames, and "rest" at 24 with 1.
            animations.push_back({Name(animation.name), static_cast<uint32_t>(frames.size()),
                                  static_cast<uint32_t>(animation.frames.size()),
                                  static_cast<float>(animation.frameRate), animation.loops ? Iqm::ANIMATION_LOOPS : 0});
            frames.insert(frames.end(), animation.frames.begin(), animation.frames.end());
        }
        Section(animations, header.animationCount, header.animationsOffset);
        // WriteFrames reads the first frame and divides by their number. Without frames, its
        // header fields stay zero.
        if (!frames.empty()) {
            WriteFrames(frames);
        }
    }

    const SkeletalModel& model;
    Iqm::iqmheader header{};
    // Because the room is there from the start, the end of this string is already a true file
    // offset.
    std::string file = std::string(sizeof(header), '\0');
    std::string text = std::string(1, '\0'); // offset 0 is the empty name
};

} // namespace

std::string IqmBytes(const SkeletalModel& model)
{
    return IqmWriter(model).Write();
}

} // namespace Content
