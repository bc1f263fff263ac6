// Gives the world's patches, and on request its triangle soups, their collision facets.
#include "core/cvar/cvar.h"
#include "core/error.h"
#include "server/collision/load_steps.h"

#include <algorithm>

namespace {

using namespace WorldFile;

constexpr int64_t MAX_PATCH_VERTS = 4096;
constexpr int32_t MAX_SOUP_VERTICES = 10000;
constexpr int32_t MAX_SOUP_INDEXES = 60000;

// Facets take time to build (some microseconds each), and any number of surface records may share one set of points.
// So the facets may number so many, and for each point of a patch or triangle of a soup that the records hold, counted
// once, so many more: a curved patch has a few for each of its points, a soup at most one for each triangle. Never
// more than the most, whatever the file's size: a hundred soups of 20,000 triangles each fit below it.
constexpr size_t FACETS_OF_ANY_MAP = size_t{1} << 17;
constexpr size_t FACETS_PER_PATCH_POINT = 16;
constexpr size_t MOST_FACETS = size_t{1} << 21;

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

// How many elements the ranges cover together.
size_t Covered(std::vector<std::pair<int64_t, int64_t>> ranges)
{
    std::ranges::sort(ranges);
    size_t covered = 0;
    int64_t reached = INT64_MIN;
    for (const auto& [first, end] : ranges) {
        covered += std::max<int64_t>(end - std::max(first, reached), 0);
        reached = std::max(reached, end);
    }
    return covered;
}

// Of the records that will get facets; those out of range are refused as they come.
size_t FacetLimit(const Reader& file, bool soupsCollide)
{
    std::vector<std::pair<int64_t, int64_t>> patchPoints, soupIndexes;
    for (const dsurface_t& surface : file.Surfaces()) {
        if (surface.kind == SurfaceKind::Patch) {
            const int64_t count =
                std::clamp<int64_t>(int64_t{surface.patchWidth} * surface.patchHeight, 0, MAX_PATCH_VERTS);
            patchPoints.emplace_back(surface.firstVertex, surface.firstVertex + count);
        } else if (surface.kind == SurfaceKind::TriangleSoup && soupsCollide) {
            soupIndexes.emplace_back(surface.firstIndex, surface.firstIndex + std::max(surface.indexCount, 0));
        }
    }
    return std::min(FACETS_OF_ANY_MAP + FACETS_PER_PATCH_POINT * Covered(patchPoints) + Covered(soupIndexes) / 3,
                    MOST_FACETS);
}

} // namespace

void CMod_LoadSurfaces(const Reader& file, collisionMap_t& map)
{
    const Geometry geometry = ReadGeometry(file);
    const bool soupsCollide = cm_forceTriangles.Get() || map.perPolyCollision;

    const size_t facetLimit = FacetLimit(file, soupsCollide);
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
            if (facetCount > facetLimit) {
                file.Refuse(Str::Format("the surfaces have more than %d collision facets, so many for their points",
                                        facetLimit));
            }
        }
    }
}
