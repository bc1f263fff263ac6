// Appends the surfaces of models to the batch: animated here on the CPU, or drawn at once from their static buffers.
#include "renderer/tr_surface/models.h"

#include "renderer/tr_animation/bone_transform.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_model/iqm.h"
#include "renderer/tr_model/md3.h"
#include "renderer/tr_model/md5.h"
#include "renderer/tr_surface/table.h"
#include "renderer/tr_vbo/buffers.h"

namespace {

// Scratch space of the thread that draws.
std::array<boneTransform_t, MAX_BONES> bones;
// Each MDV surface overwrites these from the start, so a surface may have at most
// MAX_SURFACE_VERTEXES vertices.
std::array<glm::vec3, MAX_SURFACE_VERTEXES> lerpedPositions;
std::array<TriangleTangents, MAX_SURFACE_VERTEXES> lerpedTangents;

// From a stored position to the current entity's space. A joint that the skeleton does not pose keeps its bind pose.
boneTransform_t PosedBone(const skeletalModel_t& model, size_t joint)
{
    const refSkeleton_t& skeleton = backEnd.activeEntity->skeleton;
    // Both counts limit the joint, since the pose and the bind pose are read at the same index.
    const bool isPosed =
        skeleton.type == SK_ABSOLUTE && joint < std::min<size_t>(skeleton.numBones, model.joints.size());
    // The inverse bind pose applies first and takes the vertex into the joint's space; the pose
    // then takes it from there to the model's.
    boneTransform_t bone =
        isPosed ? skeleton.bones[joint].transform * model.joints[joint].inverseBindPose : IDENTITY_BONE;
    bone.translation *= skeleton.scale;
    // The model's internal scale applies to the stored vertex positions but not to the bone's
    // translation. With a skeleton scale of 2 and an internal scale of 0.5, the translation
    // doubles while the bone's scale stays as it was.
    bone.scale *= skeleton.scale * model.internalScale;
    return bone;
}

// A model without joints has a single bone, which scales it.
size_t BoneCount(const skeletalModel_t& model)
{
    return std::max<size_t>(model.joints.size(), 1);
}

void AddGpuBone(const boneTransform_t& bone)
{
    const glm::quat& rotation = bone.rotation;
    // The order of the calls sets each bone's index, so callers must add bones in the order that
    // the vertices of the bound buffer count them.
    tess.bones[tess.numBones++] = {{rotation.x, rotation.y, rotation.z, rotation.w}, bone.translation, bone.scale};
}

// Starts a batch of its own on the pair.
void BeginStaticBatch(VBO_t* vbo, IBO_t* ibo)
{
    Tess_Restart();
    R_BindVBO(vbo);
    R_BindIBO(ibo);
    // AddGpuBone appends, so without this the bones of the previous batch would keep the first
    // places.
    tess.numBones = 0;
}

void DrawWholeBuffers(const VBO_t& vbo, const IBO_t& ibo)
{
    // Nothing was appended to the batch, so the counts come from the buffers themselves. They must
    // be the pair that BeginStaticBatch has just bound.
    tess.numIndexes = ibo.indexesNum;
    tess.numVertexes = vbo.vertexesNum;
    Tess_End();
}

// Makes room for the mesh and adds its triangles, but for those that leave its range of vertices.
void AddTriangles(std::span<const modelTriangle_t> triangles, uint32_t firstVertex, size_t vertexCount,
                  bool withTangents)
{
    // The only check for room: the vertices that the caller adds afterwards rely on it too.
    Tess_CheckOverflow(static_cast<int>(vertexCount), static_cast<int>(3 * triangles.size()));
    for (const modelTriangle_t& triangle : triangles) {
        // The subtraction is unsigned, so an index below the range wraps to a huge value and fails
        // the same test as one above it. With firstVertex 100, index 98 becomes 4294967294.
        const glm::uvec3 local = glm::uvec3(triangle[0], triangle[1], triangle[2]) - firstVertex;
        for (int corner = 0; corner < 3 && std::max({local[0], local[1], local[2]}) < vertexCount; corner++) {
            // Counts from the present end of the batch, so the triangles must be added before
            // their vertices.
            tess.indexes[tess.numIndexes++] = tess.numVertexes + local[corner];
        }
    }
    tess.attribsWritten |= ATTRIB_POSITION | ATTRIB_TEXCOORD | (withTangents ? ATTRIB_QTANGENT : 0);
}

void AddVertex(const glm::vec3& position, const qtangent_t& qtangent, const half2_t& st)
{
    const half_t noLightmap = floatToHalf(NO_LIGHTMAP_COORDINATE);
    tess.verts[tess.numVertexes++] = {
        position, glm::u8vec4(UINT8_MAX), {qtangent}, {st[0], st[1], noLightmap, noLightmap}};
}

void AddSkinnedVertices(const skeletalModel_t& model, std::span<const skinnedVertex_t> vertices, bool withTangents)
{
    // All bones are posed once per surface, before the vertices share them. A vertex may only name
    // joints below BoneCount, as later entries still hold the bones of other models.
    for (size_t joint = 0; joint < BoneCount(model); joint++) {
        bones[joint] = PosedBone(model, joint);
    }
    for (const skinnedVertex_t& vertex : vertices) {
        glm::vec3 position(0), tangent(0), binormal(0), normal(0);
        for (int i = 0; i < MAX_VERTEX_WEIGHTS; i++) {
            const float weight = vertex.weights[i];
            const boneTransform_t& bone = bones[vertex.joints[i]];
            if (weight != 0) {
                // Each bone moves the vertex as if it were alone, and the weights average the
                // results: x of 4 and 8 with weights 0.75 and 0.25 gives 5.
                position += weight * TransformPoint(bone, vertex.position);
            }
            if (weight != 0 && withTangents) {
                // Directions are only rotated, not moved or scaled. Their weighted sum is shorter
                // than one where bones disagree, hence the normalizing below.
                tangent += weight * (bone.rotation * vertex.tangent);
                binormal += weight * (bone.rotation * vertex.binormal);
                normal += weight * (bone.rotation * vertex.normal);
            }
        }
        AddVertex(position,
                  withTangents ? R_TBNtoQtangents(Normalized(tangent), Normalized(binormal), Normalized(normal))
                               : qtangent_t(0),
                  vertex.texCoords);
    }
}

} // namespace

void Tess_SurfaceMDV(const Surface* base)
{
    GLimp_LogComment("--- Tess_SurfaceMDV ---\n");
    const auto& surface = static_cast<const mdvSurface_t&>(*base);
    const refEntity_t& entity = *backEnd.activeEntity;
    // The share of the old frame: with 0.25, x of 10 in the new frame and 20 in the old gives
    // 12.5.
    const float backLerp = entity.frame == entity.oldFrame ? 0 : entity.backLerp;
    const auto lerp = [&](std::span<const glm::vec3> frames, size_t vertex) {
        return glm::mix(surface.OfFrame(frames, entity.frame)[vertex], surface.OfFrame(frames, entity.oldFrame)[vertex],
                        backLerp);
    };

    const size_t count = surface.texCoords.size();
    AddTriangles(surface.triangles, 0, count, !tess.skipTangentSpaces);
    for (size_t i = 0; i < count; i++) {
        lerpedPositions[i] = lerp(surface.positions, i);
    }
    if (!tess.skipTangentSpaces) {
        // Tangents are worked out from the blended positions, so this has to follow the loop that
        // fills them.
        R_SmoothTangents(lerpedPositions, surface.texCoords, surface.triangles, std::span(lerpedTangents).first(count));
    }
    for (size_t i = 0; i < count; i++) {
        // When tangent spaces are skipped, these are left over from an earlier surface and are not
        // used.
        const auto& [tangent, binormal] = lerpedTangents[i];
        AddVertex(lerpedPositions[i],
                  tess.skipTangentSpaces ? qtangent_t(0)
                                         : R_TBNtoQtangents(tangent, binormal, Normalized(lerp(surface.normals, i))),
                  {floatToHalf(surface.texCoords[i].s), floatToHalf(surface.texCoords[i].t)});
    }
}

void Tess_SurfaceMD5(const Surface* base)
{
    GLimp_LogComment("--- Tess_SurfaceMD5 ---\n");
    const auto& surface = static_cast<const md5Surface_t&>(*base);
    AddTriangles(surface.triangles, 0, surface.vertices.size(), !tess.skipTangentSpaces);
    AddSkinnedVertices(*surface.model, surface.vertices, !tess.skipTangentSpaces);
}

void Tess_SurfaceIQM(const Surface* base)
{
    GLimp_LogComment("--- Tess_SurfaceIQM ---\n");
    const auto& surface = static_cast<const srfIQModel_t&>(*base);
    const IQModel_t& model = *surface.model;
    // Without static buffers the surface's share of the model is skinned on the CPU. Here tangents
    // are made whatever tess.skipTangentSpaces says.
    if (!model.vbo || !model.ibo) {
        AddTriangles(model.triangles.subspan(surface.firstTriangle, surface.triangleCount), surface.firstVertex,
                     surface.vertexCount, true);
        AddSkinnedVertices(model, model.vertices.subspan(surface.firstVertex, surface.vertexCount), true);
        return;
    }

    BeginStaticBatch(model.vbo, model.ibo);
    tess.gpuSkinning = true;
    for (size_t joint = 0; joint < BoneCount(model); joint++) {
        AddGpuBone(PosedBone(model, joint));
    }
    // The surfaces of a model share one pair of buffers, so only this surface's range is drawn.
    // OpenGL takes the start as a byte offset in the shape of a pointer, and the length in
    // indexes: 20 triangles are 60.
    tess.multiDrawOffsets[0] = reinterpret_cast<const void*>(surface.firstTriangle * sizeof(modelTriangle_t));
    tess.multiDrawIndexCounts[0] = static_cast<GLsizei>(3 * surface.triangleCount);
    tess.multiDrawCount = 1;
    Tess_End();
}

void Tess_SurfaceVBOMD5Mesh(const Surface* base)
{
    GLimp_LogComment("--- Tess_SurfaceVBOMD5Mesh ---\n");
    const auto& mesh = static_cast<const srfVBOMD5Mesh_t&>(*base);
    BeginStaticBatch(mesh.vbo, mesh.ibo);
    tess.gpuSkinning = true;
    // The mesh has its own short list of joints, so bone n of the batch is joint mesh.joints[n] of
    // the model.
    for (const uint8_t joint : mesh.joints) {
        AddGpuBone(PosedBone(*mesh.model, joint));
    }
    DrawWholeBuffers(*mesh.vbo, *mesh.ibo);
}

void Tess_SurfaceVBOMDVMesh(const Surface* base)
{
    GLimp_LogComment("--- Tess_SurfaceVBOMDVMesh ---\n");
    const auto& mesh = static_cast<const srfVBOMDVMesh_t&>(*base);
    // Left before BeginStaticBatch, so that the current batch goes on undisturbed.
    if (!mesh.vbo || !mesh.ibo) {
        return;
    }
    const refEntity_t& entity = *backEnd.activeEntity;
    BeginStaticBatch(mesh.vbo, mesh.ibo);
    tess.gpuVertexAnimation = true;
    // Here the base is the old frame, so this is the share of the new one, the reverse of the CPU
    // path: a backLerp of 0.25 becomes 0.75.
    glState.frameLerp = entity.frame == entity.oldFrame ? 0 : 1 - entity.backLerp;
    glState.baseFrame = entity.oldFrame;
    glState.blendFrame = entity.frame;
    DrawWholeBuffers(*mesh.vbo, *mesh.ibo);
}
