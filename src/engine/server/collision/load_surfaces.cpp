// Gives the world's patches, and on request its triangle soups, their collision facets.
#include "core/cvar/cvar.h"
#include "core/error.h"
#include "server/collision/load_steps.h"

namespace {

using namespace WorldFile;

constexpr int64_t MAX_PATCH_VERTS = 4096;
constexpr int32_t MAX_SOUP_VERTICES = 10000;
constexpr int32_t MAX_SOUP_INDEXES = 60000;

// Facets take time to build, and any number of surface records may share one set of points. Real maps have a small
// part of this.
constexpr size_t MAX_MAP_FACETS = size_t{1} << 17;

Cvar::Cvar<bool> cm_forceTriangles("cm_forceTriangles", "Convert all patches into triangles?", Cvar::ROM | Cvar::CHEAT,
                                   false);
// Nothing reads it, but configurations may set it.
Cvar::Cvar<bool> cm_noCurves("cm_noCurves", "something in cm about curves?", Cvar::CHEAT, false);

struct Geometry {
    std::vector<glm::vec3> positions;
    std::vector<int32_t> indexes;
};

Geometry ReadGeometry(const Reader& file)
{
    Geometry geometry{{}, file.Records<int32_t>(LUMP_DRAW_INDEXES)};
    for (const drawVert_t& vertex : file.Records<drawVert_t>(LUMP_DRAW_VERTICES)) {
        geometry.positions.push_back(vertex.position);
    }
    return geometry;
}

cPatchCollide_t PatchFacets(const Reader& file, const Geometry& geometry, const dsurface_t& surface)
{
    const int64_t pointCount = int64_t{surface.patchWidth} * surface.patchHeight;
    if (pointCount > MAX_PATCH_VERTS) {
        Sys::Drop("CMod_LoadSurfaces: MAX_PATCH_VERTS");
    }
    CM_CheckPatchSize(surface.patchWidth, surface.patchHeight, geometry.positions.data() + surface.firstVertex);
    file.CheckRange(LUMP_DRAW_VERTICES, surface.firstVertex, pointCount, "patch control points");

    return CM_GeneratePatchFacets(surface.patchWidth, surface.patchHeight,
                                  std::span(geometry.positions).subspan(surface.firstVertex, pointCount));
}

cPatchCollide_t SoupFacets(const Geometry& geometry, const dsurface_t& surface)
{
    if (surface.vertexCount > MAX_SOUP_VERTICES) {
        Sys::Drop("CMod_LoadSurfaces: SHADER_MAX_VERTEXES");
    }
    if (surface.indexCount > MAX_SOUP_INDEXES) {
        Sys::Drop("CMod_LoadSurfaces: SHADER_MAX_INDEXES");
    }
    const auto indexes = std::span(geometry.indexes).subspan(surface.firstIndex, surface.indexCount);
    for (const int32_t index : indexes) {
        if (index < 0 || index >= surface.vertexCount) {
            Sys::Drop("CMod_LoadSurfaces: Bad index in trisoup surface");
        }
    }
    return CM_GenerateTriangleSoupCollide(
        std::span(geometry.positions).subspan(surface.firstVertex, surface.vertexCount), indexes);
}

} // namespace

void CMod_LoadSurfaces(const Reader& file, collisionMap_t& map)
{
    const Geometry geometry = ReadGeometry(file);
    const bool soupsCollide = cm_forceTriangles.Get() || map.perPolyCollision;

    size_t facetCount = 0;
    for (const dsurface_t& surface : file.Surfaces()) {
        file.CheckRange(LUMP_MATERIALS, surface.material, 1, "surface material");
        const Material& shader = map.shaders[surface.material];

        std::unique_ptr<cSurface_t>& entry = map.surfaces.emplace_back();
        const bool isPatch = surface.kind == SurfaceKind::Patch;
        if (isPatch || (surface.kind == SurfaceKind::TriangleSoup && soupsCollide)) {
            entry = std::make_unique<cSurface_t>(
                cSurface_t{surface.kind, shader.contentFlags, shader.surfaceFlags,
                           isPatch ? PatchFacets(file, geometry, surface) : SoupFacets(geometry, surface)});
            facetCount += entry->collide.facets.size();
            if (facetCount > MAX_MAP_FACETS) {
                file.Refuse(Str::Format("the surfaces have more than %d collision facets", MAX_MAP_FACETS));
            }
        }
    }
}
