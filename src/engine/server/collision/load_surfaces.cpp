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
// So each record may have so many facets for each point of a patch, or triangle of a soup, that no record before it
// held, and all records together so many more; never more than the most, whatever the file's size. A hundred soups of
// 20,000 triangles each fit below it.
constexpr size_t FACETS_OF_ANY_MAP = size_t{1} << 17;
constexpr size_t FACETS_PER_PATCH_POINT = 16;
constexpr size_t MOST_FACETS = size_t{1} << 21;

// Reading a record's points or indexes takes time in proportion to their number, and so does building its facets, also
// when they come to none: for a soup the number of its indexes, for a patch that of the points of its subdivided grid,
// which nine control points can make 65 x 65, and more up to 129 x 129. So all records together may read as many
// points and indexes as the lumps hold, and so many more, where a patch reads its control points and then its grid.
constexpr int64_t READS_OF_ANY_MAP = int64_t{1} << 20;

// Facets share planes, found by comparing each new plane with the known ones of about its distance from the origin.
// Surfaces spread their planes over many distances; a soup that puts thousands at one, and then repeats one triangle,
// makes each of twenty thousand searches run through all of them. So the searches of a world may compare so many
// planes for each point and index of its lumps, and so many more. The largest sphere a soup can be, centred on the
// origin, takes a quarter of that, so three of different sizes fit; searches that run past it are refused after a
// second or so.
constexpr int64_t COMPARISONS_PER_ELEMENT = 4;
constexpr int64_t COMPARISONS_OF_ANY_MAP = int64_t{1} << 26;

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

// What the records held so far have earned, the share of all, and what they may still read.
class FacetBudget {
public:
    FacetBudget(const Reader& file)
        : pointHeld(file.Records<drawVert_t>(LUMP_DRAW_VERTICES).size()),
          indexHeld(file.Records<int32_t>(LUMP_DRAW_INDEXES).size()),
          readable(std::ssize(pointHeld) + std::ssize(indexHeld) + READS_OF_ANY_MAP)
    {
    }

    // Refuses the world before a record reads its points or indexes once more than the world may have them read.
    void Read(const Reader& file, int64_t count)
    {
        readable -= std::max<int64_t>(count, 1);
        if (readable < 0) {
            file.Refuse("the surfaces share their points and indexes too often");
        }
    }

    // False when the record's facets go past what it has earned and what is left of the share.
    bool Spend(const dsurface_t& surface, size_t facets)
    {
        const bool isPatch = surface.kind == SurfaceKind::Patch;
        const size_t earned = isPatch ? FACETS_PER_PATCH_POINT * Hold(pointHeld, surface.firstVertex,
                                                                      int64_t{surface.patchWidth} * surface.patchHeight)
                                      : Hold(indexHeld, surface.firstIndex, surface.indexCount) / 3;
        const size_t overspent = facets - std::min(facets, earned);
        total += facets;
        if (total > MOST_FACETS || overspent > shared) {
            return false;
        }
        shared -= overspent;
        return true;
    }

private:
    // How many of the range were not held before; all of it is held after.
    static size_t Hold(std::vector<bool>& held, int64_t first, int64_t count)
    {
        size_t fresh = 0;
        const int64_t end = std::min<int64_t>(first + std::max<int64_t>(count, 0), std::ssize(held));
        for (int64_t element = std::max<int64_t>(first, 0); element < end; ++element) {
            fresh += !held[element];
            held[element] = true;
        }
        return fresh;
    }

    std::vector<bool> pointHeld;
    std::vector<bool> indexHeld;
    int64_t readable;
    size_t shared = FACETS_OF_ANY_MAP;
    size_t total = 0;
};

cPatchCollide_t PatchFacets(const Reader& file, const Geometry& geometry, const dsurface_t& surface,
                            FacetBudget& budget, PlaneSearchBudget& searches)
{
    const int64_t pointCount = int64_t{surface.patchWidth} * surface.patchHeight;
    if (pointCount > MAX_PATCH_VERTS) {
        Sys::Drop("CMod_LoadSurfaces: MAX_PATCH_VERTS");
    }
    CM_CheckPatchSize(surface.patchWidth, surface.patchHeight, geometry.positions.data() + surface.firstVertex);
    file.CheckRange(LUMP_DRAW_VERTICES, surface.firstVertex, pointCount, "patch control points");
    budget.Read(file, pointCount);

    const cGrid_t grid = CM_PatchGrid(surface.patchWidth, surface.patchHeight,
                                      std::span(geometry.positions).subspan(surface.firstVertex, pointCount));
    budget.Read(file, int64_t{grid.Width()} * grid.Height());
    return CM_GridFacets(grid, searches);
}

cPatchCollide_t SoupFacets(const Reader& file, const Geometry& geometry, const dsurface_t& surface, FacetBudget& budget,
                           PlaneSearchBudget& searches)
{
    if (surface.vertexCount > MAX_SOUP_VERTICES) {
        Sys::Drop("CMod_LoadSurfaces: SHADER_MAX_VERTEXES");
    }
    if (surface.indexCount > MAX_SOUP_INDEXES) {
        Sys::Drop("CMod_LoadSurfaces: SHADER_MAX_INDEXES");
    }
    budget.Read(file, surface.indexCount);
    const auto indexes = std::span(geometry.indexes).subspan(surface.firstIndex, surface.indexCount);
    for (const int32_t index : indexes) {
        if (index < 0 || index >= surface.vertexCount) {
            Sys::Drop("CMod_LoadSurfaces: Bad index in trisoup surface");
        }
    }
    return CM_GenerateTriangleSoupCollide(
        std::span(geometry.positions).subspan(surface.firstVertex, surface.vertexCount), indexes, searches);
}

} // namespace

void CMod_LoadSurfaces(const Reader& file, collisionMap_t& map)
{
    const Geometry geometry = ReadGeometry(file);
    const bool soupsCollide = cm_forceTriangles.Get() || map.perPolyCollision;

    FacetBudget budget(file);
    const int64_t elements = std::ssize(geometry.positions) + std::ssize(geometry.indexes);
    PlaneSearchBudget searches(COMPARISONS_PER_ELEMENT * elements + COMPARISONS_OF_ANY_MAP,
                               [&file] { file.Refuse("the surfaces have too many collision planes at one distance"); });
    for (const dsurface_t& surface : file.Surfaces()) {
        file.CheckRange(LUMP_MATERIALS, surface.material, 1, "surface material");
        const Material& shader = map.shaders[surface.material];

        std::unique_ptr<cSurface_t>& entry = map.surfaces.emplace_back();
        const bool isPatch = surface.kind == SurfaceKind::Patch;
        if (isPatch || (surface.kind == SurfaceKind::TriangleSoup && soupsCollide)) {
            entry = std::make_unique<cSurface_t>(
                cSurface_t{surface.kind, shader.contentFlags, shader.surfaceFlags,
                           isPatch ? PatchFacets(file, geometry, surface, budget, searches)
                                   : SoupFacets(file, geometry, surface, budget, searches)});
            if (!budget.Spend(surface, entry->collide.facets.size())) {
                file.Refuse("the surfaces have more collision facets than their points can have");
            }
        }
    }
}
