// Loads an MD5 mesh: the text is read whole, then the bind pose and the buffers are built from it.
#include "renderer/tr_model/md5.h"

#include "core/error.h"
#include "core/log/log.h"
#include "renderer/tr_animation/bone_transform.h"
#include "renderer/tr_animation/loading.h"
#include "renderer/tr_animation/md5_text.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_vbo/buffers.h"

namespace {

// Exists only while loading. The model keeps the name, the parent and the inverse of the bind
// pose.
struct md5Bone_t {
    std::string name;
    int parent;
    boneTransform_t bindPose; // in model space
};

// The vertex has no position of its own: it follows from the run of `weightCount` entries that
// starts at `firstWeight` in its mesh's weights.
struct md5Vertex_t {
    glm::vec2 texCoords;
    int firstWeight;
    int weightCount;
};

// One joint's pull on a vertex. The vertex lies at the sum of the offsets, each carried into model
// space by its joint and multiplied by its bias.
struct md5Weight_t {
    int joint;
    float bias;
    glm::vec3 offset; // in the joint's space
};

// A mesh as the text gives it, in ordinary memory. BuildBindPose turns it into the vertices that
// stay on the hunk.
struct Mesh {
    std::string material;
    std::vector<md5Vertex_t> vertices;
    std::vector<modelTriangle_t> triangles;
    std::vector<md5Weight_t> weights;
};

std::vector<md5Bone_t> ReadJoints(Md5Text& text, int count)
{
    std::vector<md5Bone_t> bones(count);
    text.OpenBlock("joints");
    for (md5Bone_t& bone : bones) {
        bone.name = text.Name(Md5Text::ANY_LINE);
        // Any negative parent means a root, so -5 is stored as -1. With 3 joints, the accepted
        // values are -1 to 2. A parent may come later in the list than its child, since only the
        // range is checked.
        bone.parent = std::max(text.Integer(), -1);
        if (bone.parent >= count) {
            Sys::Drop("R_LoadMD5: '%s' has bone '%s' with bad parent index %i while numBones is %i", text.FileName(),
                      bone.name, bone.parent, count);
        }
        bone.bindPose.translation = text.Vector();
        bone.bindPose.rotation = Md5Rotation(text.Vector());
        // The text holds no scale, so the bind pose has the neutral one.
        bone.bindPose.scale = 1;
    }
    text.CloseBlock();
    return bones;
}

// Reads a count that will size or bound a list. A negative one is refused here, so the callers
// have only the upper limits left to check.
int ReadCount(Md5Text& text, std::string_view keyword)
{
    const int count = text.Setting(keyword);
    RequireOfModel(count >= 0, "R_LoadMD5: '%s' has a negative %s", text.FileName(), keyword);
    return count;
}

void ReadVertices(Md5Text& text, size_t meshNumber, Mesh& mesh)
{
    const int count = ReadCount(text, "numVerts");
    if (count > MAX_SURFACE_VERTEXES) {
        Sys::Drop("R_LoadMD5: '%s' has more than %i verts on a surface (%i)", text.FileName(), MAX_SURFACE_VERTEXES,
                  count);
    }
    for (int i = 0; i < count; i++) {
        md5Vertex_t& vertex = mesh.vertices.emplace_back();
        // The number after the keyword is read and dropped: vertices are numbered by their order
        // in the text. The same goes for triangles and weights.
        text.Setting("vert");
        text.Expect("(");
        // The braces matter: they guarantee that the two numbers are read from left to right,
        // which the arguments of an ordinary call would not.
        vertex.texCoords = {text.Number(), text.Number()};
        text.Expect(")");
        vertex.firstWeight = text.Integer();
        vertex.weightCount = text.Integer();
        // BuildBindPose writes one joint and one weight into the skinned vertex for each of these,
        // so a larger count would run past its slots. A negative count passes here and is refused
        // by CheckReferences.
        if (vertex.weightCount > MAX_VERTEX_WEIGHTS) {
            Sys::Drop("R_LoadMD5: vertex %i requires more than %i weights on surface (%i) in model '%s'", i,
                      MAX_VERTEX_WEIGHTS, meshNumber, text.FileName());
        }
    }
}

void ReadTriangles(Md5Text& text, Mesh& mesh)
{
    const int count = ReadCount(text, "numTris");
    // Checked before the resize, so that a huge count in the text can't cause a huge allocation.
    if (count > MAX_SURFACE_TRIANGLES) {
        Sys::Drop("R_LoadMD5: '%s' has more than %i triangles on a surface (%i)", text.FileName(),
                  MAX_SURFACE_TRIANGLES, count);
    }
    mesh.triangles.resize(count);
    for (modelTriangle_t& triangle : mesh.triangles) {
        text.Setting("tri");
        std::generate(triangle.begin(), triangle.end(), [&text] { return text.Integer(); });
    }
}

void ReadWeights(Md5Text& text, Mesh& mesh)
{
    // The count has no upper limit, but the list grows only as weights are really read, so a false
    // count costs no memory in advance.
    for (int left = ReadCount(text, "numWeights"); left > 0; left--) {
        text.Setting("weight");
        mesh.weights.push_back({text.Integer(), text.Number(), text.Vector()});
    }
}

// Vertices come before weights in the text, so their ranges can be checked only once the whole
// mesh is read. BuildBindPose and the cutting into batches then index without further checks.
void CheckReferences(const Mesh& mesh, int jointCount, std::string_view name)
{
    RequireOfModel(R_TrianglesFit(mesh.triangles, mesh.vertices.size()),
                   "R_LoadMD5: '%s' has a triangle with a bad vertex index", name);
    for (const md5Vertex_t& vertex : mesh.vertices) {
        // Subtracting the count from the size avoids the overflow that adding it to a large
        // `firstWeight` could cause. With 10 weights and a count of 3, the last valid start is 7.
        // A count of 0 is accepted with any start, as nothing is then read.
        const bool fits = vertex.weightCount > 0 && vertex.firstWeight >= 0 &&
                          vertex.firstWeight <= std::ssize(mesh.weights) - vertex.weightCount;
        RequireOfModel(fits || vertex.weightCount == 0, "R_LoadMD5: '%s' has a vertex with a bad range of weights",
                       name);
    }
    for (const md5Weight_t& weight : mesh.weights) {
        RequireOfModel(weight.joint >= 0 && weight.joint < jointCount,
                       "R_LoadMD5: '%s' has a weight with bad joint index %i", name, weight.joint);
    }
}

Mesh ReadMesh(Md5Text& text, size_t meshNumber, int jointCount)
{
    Mesh mesh;
    text.OpenBlock("mesh");
    // The keyword may stand on a later line, but the material's name must follow it on the same
    // one. The sections have a fixed order: material, vertices, triangles, weights.
    text.Expect("shader", Md5Text::ANY_LINE);
    mesh.material = text.Name(Md5Text::SAME_LINE);
    ReadVertices(text, meshNumber, mesh);
    ReadTriangles(text, mesh);
    ReadWeights(text, mesh);
    text.CloseBlock();
    CheckReferences(mesh, jointCount, text.FileName());
    return mesh;
}

// Positions are still in model units.
std::span<skinnedVertex_t> BuildBindPose(const Mesh& mesh, std::span<const md5Bone_t> bones)
{
    // Positions and normals are built up by addition, so these records have to start at zero. A
    // vertex without weights stays at the origin.
    const auto vertices = R_HunkArray<skinnedVertex_t>(mesh.vertices.size());
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> texCoords;
    for (size_t i = 0; i < vertices.size(); i++) {
        const md5Vertex_t& stored = mesh.vertices[i];
        for (int k = 0; k < stored.weightCount; k++) {
            const md5Weight_t& weight = mesh.weights[stored.firstWeight + k];
            vertices[i].joints[k] = static_cast<uint8_t>(weight.joint);
            vertices[i].weights[k] = weight.bias;
            // For example, biases of 0.75 and 0.25 on points with x at 4 and 8 give x = 5. The
            // biases are used as they stand, without being scaled to a sum of 1.
            vertices[i].position += TransformPoint(bones[weight.joint].bindPose, weight.offset) * weight.bias;
        }
        vertices[i].texCoords = {floatToHalf(stored.texCoords.s), floatToHalf(stored.texCoords.t)};
        positions.push_back(vertices[i].position);
        // The full-precision coordinates are kept aside for the tangents, because the vertex
        // itself holds only half floats.
        texCoords.push_back(stored.texCoords);
    }

    for (const auto& [a, b, c] : mesh.triangles) {
        for (const uint32_t corner : {a, b, c}) {
            // Each triangle adds its normal to all three corners. A corner shared by several
            // triangles thus ends up with their combined direction, which is brought to unit
            // length below.
            vertices[corner].normal += R_CalcFaceNormal(positions[a], positions[b], positions[c]);
        }
    }
    std::vector<TriangleTangents> tangents(vertices.size());
    R_SmoothTangents(positions, texCoords, mesh.triangles, tangents);
    for (size_t i = 0; i < vertices.size(); i++) {
        vertices[i].tangent = tangents[i].tangent;
        vertices[i].binormal = tangents[i].binormal;
        vertices[i].normal = Normalized(vertices[i].normal);
    }
    return vertices;
}

// Works in two passes, because the internal scale depends on the bounds of the whole model: first
// all bind poses are built and measured, then each is normalized with the one scale.
void BuildSurfaces(md5Model_t& model, std::span<const md5Bone_t> bones, std::span<const Mesh> meshes)
{
    std::vector<std::span<skinnedVertex_t>> poses;
    model.bounds = Bounds::Empty();
    for (const Mesh& mesh : meshes) {
        for (const skinnedVertex_t& vertex : poses.emplace_back(BuildBindPose(mesh, bones))) {
            model.bounds.Add(vertex.position);
        }
    }
    // Must come after the last vertex has been added to the bounds and before the first call of
    // Normalize.
    model.ChooseInternalScale();

    const auto surfaces = R_HunkArray<md5Surface_t>(meshes.size());
    for (size_t i = 0; i < surfaces.size(); i++) {
        model.Normalize(poses[i]);
        shader_t* const shader = R_FindShader(meshes[i].material, shaderType_t::Model);
        // A material that was not found is replaced by the shared default shader, so that
        // comparing pointers is enough to recognise it.
        surfaces[i] = {
            {SF_MD5}, &model, shader->defaulted ? tr.defaultShader : shader, poses[i], R_HunkCopy(meshes[i].triangles)};
    }
    model.surfaces = surfaces;
}

srfVBOMD5Mesh_t CreateBuffers(const md5Model_t& model, int surfaceIndex, const SkinningBatch& batch, size_t number)
{
    // Reverses the batch's list, from the model's joint to its place in the batch. If the batch
    // holds joints 3, 7 and 12, entry 7 becomes 1. Joints outside the batch keep 0, which does no
    // harm: the buffer holds all vertices of the surface, but the batch's triangles use only those
    // whose joints it has.
    std::array<uint8_t, MAX_BONES> jointNumbers{};
    for (size_t i = 0; i < batch.joints.size(); i++) {
        jointNumbers[batch.joints[i]] = static_cast<uint8_t>(i);
    }
    return {{SF_VBO_MD5MESH},
            &model,
            surfaceIndex,
            R_HunkCopy(batch.joints),
            R_CreateSkinnedVBO(Str::Format("staticMD5Mesh_VBO %i", number), model.surfaces[surfaceIndex].vertices,
                               jointNumbers),
            R_CreateStaticIBO2(Str::Format("staticMD5Mesh_IBO %i", number), batch.triangles)};
}

// Needs the finished surfaces, and `meshes` in the same order, because surface and mesh are
// matched by index.
void BuildBatches(md5Model_t& model, std::span<const Mesh> meshes, std::string_view name)
{
    std::vector<srfVBOMD5Mesh_t> batches;
    for (int index = 0; index < std::ssize(meshes); index++) {
        const md5Surface_t& surface = model.surfaces[index];
        std::vector<VertexJoints> vertices;
        for (size_t i = 0; i < surface.vertices.size(); i++) {
            // The skinned vertex doesn't record how many of its joints are in use, so the count is
            // taken from the mesh. Without it, unused slots would count as joint 0.
            vertices.push_back({surface.vertices[i].joints, meshes[index].vertices[i].weightCount});
        }

        size_t taken = 0;
        for (const SkinningBatch& batch :
             R_CutSkinningBatches(vertices, surface.triangles, glConfig2.gpuSkinningBonesMax)) {
            // The number in the buffers' names starts at 1 and runs on across the surfaces of the
            // model.
            batches.push_back(CreateBuffers(model, index, batch, batches.size() + 1));
            taken += batch.triangles.size();
        }
        // The cutter leaves out triangles that it can't place. If 500 triangles yield batches of
        // 300 and 180, 20 are missing from the buffers. The model still loads, and its surface
        // keeps the full list.
        if (taken < surface.triangles.size()) {
            Log::Warn("R_LoadMD5: could not add triangles to a remaining VBO surfaces for model '%s'", name);
        }
    }
    // The batches of all surfaces form one flat list, in which each finds its surface by
    // `surfaceIndex`.
    model.vboSurfaces = R_HunkCopy(batches);
}

} // namespace

// All the text is read and checked before anything is put on the hunk, so a malformed file leaves
// nothing behind there.
md5Model_t* R_LoadMD5(const char* fileText, std::string_view name)
{
    Md5Text text(fileText, "R_LoadMD5", name);
    const int version = text.Version();
    RequireOfModel(version == MD5_VERSION, "R_LoadMD5: %s has wrong version (%i should be %i)", name, version,
                   MD5_VERSION);
    text.SkipCommandLine();

    const int jointCount = text.Setting("numJoints");
    const int meshCount = text.Setting("numMeshes");
    RequireOfModel(jointCount > 0, "R_LoadMD5: '%s' has no bones", name);
    // Checked before ReadJoints, which allocates that many bones at once. The limit also keeps the
    // parent within 16 bits and each joint within the tables of MAX_BONES entries.
    RequireOfModel(jointCount <= MAX_BONES, "R_LoadMD5: '%s' has more than %i bones (%i)", name, MAX_BONES, jointCount);
    const std::vector<md5Bone_t> bones = ReadJoints(text, jointCount);
    RequireOfModel(meshCount > 0, "R_LoadMD5: '%s' has no surfaces", name);
    RequireOfModel(meshCount <= UINT16_MAX, "R_LoadMD5: '%s' has too many surfaces (%i)", name, meshCount);

    std::vector<Mesh> meshes;
    while (std::ssize(meshes) < meshCount) {
        meshes.push_back(ReadMesh(text, meshes.size(), jointCount));
    }

    md5Model_t* const model = R_HunkRecord<md5Model_t>();
    const auto joints = R_HunkArray<modelJoint_t>(bones.size());
    // The inverse bind pose carries a point from model space back into the joint's own space, the
    // first step in moving it with an animated joint.
    std::transform(bones.begin(), bones.end(), joints.begin(), [](const md5Bone_t& bone) {
        return modelJoint_t{R_HunkText(bone.name), static_cast<int16_t>(bone.parent), Inverse(bone.bindPose)};
    });
    model->joints = joints;
    // The surfaces point back at the model, so it must already be at its final address, and the
    // batches are then cut from these surfaces.
    BuildSurfaces(*model, bones, meshes);
    BuildBatches(*model, meshes, name);
    return model;
}
