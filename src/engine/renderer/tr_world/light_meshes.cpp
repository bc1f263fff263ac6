// Gathers the world's triangles that face a static light into few index buffers over the world's vertex buffer.
#include "renderer/tr_world/light_meshes.h"

#include "core/text/format.h"
#include "renderer/tr_common/cvars/buffers.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_shader/shadow_casters.h"
#include "renderer/tr_vbo/buffers.h"
#include "renderer/tr_world/light_cache.h"
#include "renderer/tr_world/lights/setup.h"
#include "renderer/tr_world/records.h"
#include "renderer/tr_world/world.h"

namespace {

using Records = std::vector<precachedInteraction_t*>;
using Group = std::span<precachedInteraction_t* const>;
using MaterialTest = bool (*)(const shader_t&);
using MaterialPairTest = bool (*)(const shader_t&, const shader_t&);

// What a mesh is for.
struct MeshKind {
    const char* name; // with a place for the number
    int& count;
    interactionType_t type;
    uint8_t cubeSideBits;
};

// For a mesh of this type: whether the triangle is lit, or casts a shadow.
bool FacesLight(const std::array<glm::vec3, 3>& corners, cullType_t cullType, const trRefLight_t& light,
                interactionType_t type)
{
    // The sun shines from beyond the world, and a map has only the inner faces of its rooms: a roof keeps it out with
    // the side that faces away from it.
    if (type == IA_SHADOW && light.rlType == RL_DIRECTIONAL) {
        return true;
    }
    const glm::vec3 normal = R_CalcFaceNormal(corners[0], corners[1], corners[2]);
    if (normal == glm::vec3(0) || cullType == CULL_TWO_SIDED) {
        return true;
    }
    const glm::vec3 toLight = light.rlType == RL_DIRECTIONAL ? tr.sunDirection : light.worldOrigin - corners[0];
    return glm::dot(normal, toLight) > 0 && cullType != CULL_BACK_SIDED;
}

// Flags the triangles that face the light, as a mesh of this type needs them, and lie within its planes, and counts
// them.
int UpdateLightTriangles(std::span<const srfVert_t> verts, std::span<srfTriangle_t> triangles, const shader_t& material,
                         const trRefLight_t& light, interactionType_t type)
{
    int count = 0;
    for (srfTriangle_t& triangle : triangles) {
        std::array<glm::vec3, 3> corners;
        Bounds bounds = Bounds::Empty();
        for (size_t i = 0; i < corners.size(); ++i) {
            corners[i] = verts[triangle.indexes[i]].xyz;
            bounds.Add(corners[i]);
        }
        triangle.facingLight =
            FacesLight(corners, material.cullType, light, type) && R_CullLightWorldBounds(light, bounds) != CULL_OUT;
        count += triangle.facingLight;
    }
    return count;
}

// Null when no triangle of the group faces the light.
const srfVBOMesh_t* BuildMesh(Group group, const trRefLight_t& light, const MeshKind& kind)
{
    const world_t& world = s_worldData;
    std::vector<uint32_t> indexes;
    Bounds bounds = Bounds::Empty();
    int numVerts = 0;
    for (const precachedInteraction_t* record : group) {
        const WorldMesh& mesh = *AsWorldMesh(*record->surface->data);
        if (kind.type == IA_SHADOW && !(record->cubeSideBits & kind.cubeSideBits)) {
            continue;
        }
        const auto triangles = world.triangles.subspan(mesh.firstTriangle, mesh.triangles.size());
        if (UpdateLightTriangles(world.verts, triangles, *record->surface->shader, light, kind.type) > 0) {
            bounds.Add(mesh.Box());
        }
        for (const srfTriangle_t& triangle : triangles) {
            if (triangle.facingLight) {
                indexes.insert(indexes.end(), triangle.indexes.begin(), triangle.indexes.end());
            }
        }
        numVerts += static_cast<int>(mesh.verts.size());
    }
    if (indexes.empty()) {
        return nullptr;
    }

    auto* surface = R_NewSurface<srfVBOMesh_t>(SF_VBO_MESH);
    R_SetSurfaceBounds(*surface, bounds);
    surface->lightmapNum = NO_LIGHTMAP;
    surface->numIndexes = static_cast<int>(indexes.size());
    surface->numVerts = numVerts;
    surface->vbo = world.vbo;
    surface->ibo = R_CreateStaticIBO(Str::Format(kind.name, kind.count++), indexes);
    return surface;
}

// True when `a` comes first. Records of one material end up next to each other.
bool InteractionCacheCompare(const precachedInteraction_t* a, const precachedInteraction_t* b)
{
    return a->surface->shader->index < b->surface->shader->index;
}

// The records that meshes of this type take over from now on, in order. Portals are not in the world's buffers.
Records TakeRecords(const trRefLight_t& light, interactionType_t type, MaterialTest admits)
{
    Records records;
    for (precachedInteraction_t& record : light.cache->interactions) {
        if (AsWorldMesh(*record.surface->data)->vbo && admits(*record.surface->shader)) {
            record.merged |= type;
            records.push_back(&record);
        }
    }
    std::ranges::stable_sort(records, InteractionCacheCompare);
    return records;
}

// One mesh for each run of records whose materials are drawn alike.
void AddMeshes(Group records, MaterialPairTest alike, const trRefLight_t& light, const MeshKind& kind,
               std::vector<lightInteractionMesh_t>& meshes)
{
    for (auto first = records.begin(); first != records.end();) {
        shader_t* material = (*first)->surface->shader;
        const auto end = std::find_if(first, records.end(), [&](const precachedInteraction_t* record) {
            return !alike(*material, *record->surface->shader);
        });
        if (const srfVBOMesh_t* surface = BuildMesh({first, end}, light, kind)) {
            meshes.push_back({kind.type, kind.cubeSideBits, material, surface});
        }
        first = end;
    }
}

void AddLitMeshes(const trRefLight_t& light, int& count, std::vector<lightInteractionMesh_t>& meshes)
{
    const Records records = TakeRecords(light, IA_LIGHT, [](const shader_t& m) { return m.interactLight; });
    const auto same = [](const shader_t& a, const shader_t& b) { return &a == &b; };
    AddMeshes(records, same, light, {"staticLightMesh_IBO %i", count, IA_LIGHT, CUBESIDE_ALL}, meshes);
}

// A mesh is drawn with its first material's deforms and culling, so an opaque run takes only casters that are alike.
void AddShadowMeshes(const trRefLight_t& light, int& count, std::vector<lightInteractionMesh_t>& meshes)
{
    const Records records =
        TakeRecords(light, IA_SHADOW, [](const shader_t& m) { return m.interactLight && R_MayCastShadows(m); });
    if (light.rlType != RL_OMNI) {
        AddMeshes(records, R_CastShadowsAlike, light, {"staticShadowMesh_IBO %i", count, IA_SHADOW, CUBESIDE_ALL},
                  meshes);
        return;
    }
    for (int side = 0; side < CUBE_FACES; ++side) {
        const MeshKind kind{"staticShadowPyramidMesh_IBO %i", count, IA_SHADOW, static_cast<uint8_t>(1 << side)};
        AddMeshes(records, R_CastShadowsAlike, light, kind, meshes);
    }
}

} // namespace

void R_CreateLightMeshes(const trRefLight_t& light, LightMeshCounts& counts)
{
    std::vector<lightInteractionMesh_t> meshes;
    if (r_vboLighting->integer) {
        AddLitMeshes(light, counts.c_vboLightSurfaces, meshes);
    }
    if (r_vboShadows->integer && R_LightCastsShadows(light)) {
        AddShadowMeshes(light, counts.c_vboShadowSurfaces, meshes);
    }
    light.cache->meshes = R_HunkCopy(meshes);
}
