// The MD3 writer.
#include "content/model/md3_writer.h"

#include "content/files.h"
#include "renderer/tr_model/md3_format.h"

#include <cmath>

namespace Content {
namespace {

// Turns a list of animation frames into the bytes of one MD3 file. Md3Bytes leaves room for the
// header, then appends a bounding record for each frame, the tags, and one block per mesh from
// SurfaceBytes. The header is handed over last because its offsets are known only then. Counts,
// names and triangles come from the first frame, so the other frames must match it.
uint8_t AngleByte(float radians)
{
    // fract brings a negative angle into one full turn: -pi/2 is -0.25 of a turn and becomes 0.75.
    return static_cast<uint8_t>(std::lround(glm::fract(radians / glm::two_pi<float>()) * Md3::ANGLE_STEPS));
}

Md3::Frame Enclose(const AnimationFrame& frame)
{
    Bounds bounds = Bounds::Empty();
    for (const Mesh& mesh : frame.meshes) {
        for (const Mesh::Vertex& vertex : mesh.vertices) {
            bounds.Add(vertex.position);
        }
    }
    // The radius is half the diagonal of the box, so the sphere about its center holds every
    // vertex.
    return {bounds, bounds.Center(), glm::distance(bounds.Center(), bounds.maxs), {}};
}

std::string SurfaceBytes(const std::vector<AnimationFrame>& frames, size_t index)
{
    const Mesh& mesh = frames.front().meshes[index];
    Md3::SurfaceHeader header{};
    header.identifier = Md3::IDENTIFIER;
    // The header starts as zeros and the last byte is never copied to, so a name that is too long
    // is cut and still ends in a zero.
    mesh.name.copy(header.name, sizeof(header.name) - 1);
    header.frameCount = static_cast<int32_t>(frames.size());
    header.materialCount = 1;
    header.vertexCount = static_cast<int32_t>(mesh.vertices.size());
    header.triangleCount = static_cast<int32_t>(mesh.triangles.size());

    std::string block(sizeof(header), '\0');
    Md3::Material material{};
    mesh.material.copy(material.name, sizeof(material.name) - 1);
    header.materialsOffset = AppendRecord(block, material);
    header.trianglesOffset = AppendRecords(block, std::span(mesh.triangles));
    header.texCoordsOffset = EndOf(block);
    for (const Mesh::Vertex& vertex : mesh.vertices) {
        AppendRecord(block, vertex.texCoords);
    }
    header.verticesOffset = EndOf(block);
    // The vertices of the whole mesh follow frame by frame, with normals found anew because the
    // vertices move. Texture coordinates are written once for all frames.
    for (const AnimationFrame& frame : frames) {
        const std::vector<glm::vec3> normals = frame.meshes[index].Normals();
        for (size_t i = 0; i < normals.size(); i++) {
            // Rounding can leave z just beyond 1, where acos would give NaN, hence the clamp.
            AppendRecord(block, Md3::Vertex{glm::round(frame.meshes[index].vertices[i].position * Md3::POSITION_STEPS),
                                            AngleByte(std::acos(glm::clamp(normals[i].z, -1.0f, 1.0f))),
                                            AngleByte(std::atan2(normals[i].y, normals[i].x))});
        }
    }
    header.endOffset = EndOf(block);
    return WithHeader(std::move(block), header);
}

} // namespace

// Needs at least one frame, since front() is read without a check.
std::string Md3Bytes(const std::vector<AnimationFrame>& frames)
{
    Md3::Header header{};
    header.identifier = Md3::IDENTIFIER;
    header.version = Md3::VERSION;
    header.frameCount = static_cast<int32_t>(frames.size());
    // Tags are counted per frame: 10 frames of 2 tags give a count of 2, but 20 records.
    header.tagCount = static_cast<int32_t>(frames.front().tags.size());
    header.surfaceCount = static_cast<int32_t>(frames.front().meshes.size());

    std::string file(sizeof(header), '\0');
    header.framesOffset = EndOf(file);
    for (const AnimationFrame& frame : frames) {
        AppendRecord(file, Enclose(frame));
    }
    header.tagsOffset = EndOf(file);
    for (const AnimationFrame& frame : frames) {
        for (const auto& [name, placement] : frame.tags) {
            Md3::Tag tag{{}, placement.origin, glm::mat3_cast(placement.rotation)};
            name.copy(tag.name, sizeof(tag.name) - 1);
            AppendRecord(file, tag);
        }
    }
    header.surfacesOffset = EndOf(file);
    for (int index = 0; index < header.surfaceCount; index++) {
        file += SurfaceBytes(frames, index);
    }
    header.endOffset = EndOf(file);
    return WithHeader(std::move(file), header);
}

} // namespace Content
