// Turns the file's surfaces into faces, grids, triangle soups and flares.
#include "core/error.h"
#include "core/log/log.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_curve/curve.h"
#include "renderer/tr_image/color_shift.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_world/load_steps.h"
#include "renderer/tr_world/mesh_attributes.h"
#include "renderer/tr_world/records.h"
#include "renderer/tr_world/stitch.h"

using namespace WorldFile;

namespace {

// Grids wait on the heap until they are stitched, and a small file can ask for any number of large ones. With their
// triangles and their copies in the world's arrays, this many would take more than a gigabyte of the hunk.
constexpr size_t MAX_GRID_VERTICES = size_t{1} << 23;

// The record of every surface that is not drawn.
Surface skipData{SF_SKIP};

// Which lightmap the surface is drawn with, or NO_LIGHTMAP when precomputed lighting is off, or
// when vertex lighting is chosen and no deluxe maps call for the lightmaps.
int16_t LightmapNumber(const dsurface_t& record)
{
    const bool needsDeluxeMaps = r_deluxeMapping->integer && tr.worldDeluxeMapping;
    if (!r_precomputedLighting->integer || (r_vertexLighting->integer && !needsDeluxeMaps)) {
        return NO_LIGHTMAP;
    }
    if (tr.lightmapAtlasSize != 0) {
        // With an atlas, every surface shares the one image. The file's own number still matters,
        // but only to MoveIntoAtlas, which picks the tile by it.
        return 0;
    }
    // The file counts lightmaps and deluxe maps in one sequence.
    const int32_t number = tr.worldDeluxeMapping && record.lightmap >= 2 ? record.lightmap / 2 : record.lightmap;
    // With deluxe maps, 6 in the file has become 3 here. The clamp keeps the cast from wrapping a
    // large number round to a negative one.
    return static_cast<int16_t>(std::clamp<int32_t>(number, NO_LIGHTMAP, INT16_MAX));
}

void MoveIntoAtlas(std::span<srfVert_t> verts, int32_t lightmap)
{
    if (tr.lightmapAtlasSize <= 0) {
        return;
    }
    const int tiles = tr.lightmapAtlasTilesPerRow;
    // Tiles are filled row by row. With 4 tiles to a row, lightmap 6 is column 2 of row 1, so its
    // corner is (0.5, 0.25) and the coordinate (0.5, 0.5) becomes (0.625, 0.375).
    const glm::vec2 corner = glm::vec2(lightmap % tiles, lightmap / tiles) / static_cast<float>(tiles);
    for (srfVert_t& vertex : verts) {
        vertex.lightmap = vertex.lightmap / static_cast<float>(tiles) + corner;
    }
}

srfVert_t ConvertVertex(const drawVert_t& vertex)
{
    const auto [red, green, blue, alpha] = vertex.color;
    // The color shift applies to red, green and blue only; alpha passes unchanged. The tangent
    // frame of faces and soups is filled in later, by ReadMesh, since it takes whole triangles to
    // work out.
    return {.xyz = vertex.position,
            .st = vertex.texCoords,
            .lightmap = vertex.lightmapCoords,
            .normal = vertex.normal,
            .qtangent = {},
            .lightColor = {R_ColorShiftLighting({red, green, blue}), alpha}};
}

Surface* ParseFlare(const dsurface_t& record)
{
    // A flare has no mesh: its position, color and normal come from the record's lightmap fields.
    auto* flare = R_NewSurface<srfFlare_t>(SF_FLARE);
    flare->origin = record.lightmapOrigin;
    flare->color = record.lightmapVectors[0];
    flare->normal = record.lightmapVectors[2];
    return flare;
}

// The finished surface, on the hunk.
srfGridMesh_t* R_CreateSurfaceGridMesh(PatchGrid grid)
{
    // Must follow the stitching, which adds vertices, and precede the copies below, which would
    // otherwise lack the normals.
    MakeMeshNormals(grid);

    auto* mesh = R_NewSurface<srfGridMesh_t>(SF_GRID);
    mesh->lodOrigin = grid.lodOrigin;
    mesh->lodRadius = grid.lodRadius;
    mesh->width = grid.width;
    mesh->height = grid.height;
    mesh->columnErrors = R_HunkCopy(grid.columnErrors);
    mesh->rowErrors = R_HunkCopy(grid.rowErrors);
    mesh->verts = R_HunkCopy(grid.verts);
    // Two triangles for each cell between the vertices: a grid of 9 by 5 has 8 * 4 cells and so 64
    // triangles.
    mesh->triangles = R_HunkArray<srfTriangle_t>(2 * (grid.width - 1) * (grid.height - 1));
    MakeMeshTriangles(grid.width, grid.height, mesh->triangles);
    R_SetSurfaceBounds(*mesh, R_VertexBounds(mesh->verts));
    return mesh;
}

// Load takes the records one at a time, and FinishPatches must follow once, after the last of
// them. Patches wait in between because stitching compares each grid with its neighbours, which
// may come later in the file. The loader keeps a reference to the file, which must outlive it.
class SurfaceLoader {
public:
    SurfaceLoader(const Reader& file, const world_t& world)
        : file(file), materials(world.shaders), vertices(file.Records<drawVert_t>(LUMP_DRAW_VERTICES)),
          indexes(file.Records<int32_t>(LUMP_DRAW_INDEXES))
    {
    }

    // A patch has no data until FinishPatches.
    void Load(const dsurface_t& record, bspSurface_t& surface)
    {
        if (record.kind < SurfaceKind::Face || record.kind > SurfaceKind::Foliage) {
            Sys::Drop("Bad surfaceType");
        }
        const bool lightmapped = record.kind == SurfaceKind::Face || record.kind == SurfaceKind::Patch;
        surface.lightmapNum = lightmapped ? LightmapNumber(record) : NO_LIGHTMAP;
        surface.fogIndex = FogIndex(record);
        // Also checks the material number, so it has to come before the lookup of the surface
        // flags below.
        surface.shader = ShaderForShaderNum(record.material);

        // Faces and flares are tested before the no-draw flag, so they get their data whatever
        // their material says. Only the kinds after it can end up with skipData.
        if (record.kind == SurfaceKind::Face) {
            surface.data = ParseFace(record);
        } else if (record.kind == SurfaceKind::Flare) {
            surface.data = ParseFlare(record);
        } else if (materials[record.material].surfaceFlags & SURFACE_FLAG_NO_DRAW) {
            surface.data = &skipData;
        } else if (record.kind == SurfaceKind::Patch) {
            grids.push_back(ParseMesh(record));
            // The pointer stays good until FinishPatches because world.surfaces has its full size
            // before the first Load.
            gridSurfaces.push_back(&surface);
        } else {
            surface.data = ParseTriSurf(record);
        }
    }

    void FinishPatches()
    {
        if (r_stitchCurves->integer) {
            Log::Debug("...stitching LoD cracks");
            // The argument of this log call does the stitching, so the line is more than a
            // message.
            Log::Debug("stitched %d LoD cracks", R_StitchAllPatches(grids));
        }
        // Comes after the stitching, which inserts columns and rows with error values of their
        // own, and runs without it too, since grids can share vertices from the start.
        R_FixSharedVertexLodError(grids);
        for (size_t i = 0; i < grids.size(); i++) {
            // Moves each grid out, so the list can't be finished a second time.
            gridSurfaces[i]->data = R_CreateSurfaceGridMesh(std::move(grids[i]));
        }
    }

private:
    int16_t FogIndex(const dsurface_t& record) const
    {
        // Fog numbers are stored one higher, which leaves 0 for no fog: fog 2 of the file becomes
        // 3, and -1 or a number past the last fog becomes 0. The limit of INT16_MAX keeps the
        // added one within 16 bits.
        const bool exists = record.fog >= 0 && record.fog < std::min<int32_t>(file.Count(LUMP_FOGS), INT16_MAX);
        return exists ? static_cast<int16_t>(record.fog + 1) : 0;
    }

    shader_t* ShaderForShaderNum(int32_t number) const
    {
        if (number < 0 || number >= std::ssize(materials)) {
            Sys::Drop("ShaderForShaderNum: bad num %i", number);
        }
        shader_t* material = R_FindShader(materials[number].name, shaderType_t::World);
        // With r_singleShader everything but the sky takes the default shader.
        return material->defaulted || (r_singleShader->integer && !material->isSky) ? tr.defaultShader : material;
    }

    void ReadVertices(const dsurface_t& record, std::span<srfVert_t> converted) const
    {
        // The range must lie within the lump, as subspan does not check it.
        const auto source = std::span(vertices).subspan(record.firstVertex, converted.size());
        std::ranges::transform(source, converted.begin(), ConvertVertex);
    }

    // Indexes beyond the last whole triangle are ignored.
    std::span<srfTriangle_t> ReadTriangles(const dsurface_t& record) const
    {
        const std::span<srfTriangle_t> triangles = R_HunkArray<srfTriangle_t>(record.indexCount / 3);
        auto next = indexes.begin() + record.firstIndex;
        for (srfTriangle_t& triangle : triangles) {
            for (uint32_t& index : triangle.indexes) {
                // Indexes count from the surface's own first vertex, so the limit is its vertex
                // count and not the size of the lump.
                if (*next < 0 || *next >= record.vertexCount) {
                    Sys::Drop("Bad index in face surface");
                }
                index = *next++;
            }
        }
        return triangles;
    }

    void ReadMesh(const dsurface_t& record, WorldMesh& mesh) const
    {
        mesh.verts = R_HunkArray<srfVert_t>(record.vertexCount);
        ReadVertices(record, mesh.verts);
        mesh.triangles = ReadTriangles(record);
        // Both steps look vertices up by the triangles' indexes without a check of their own, and
        // so rely on ReadTriangles having dropped bad ones.
        R_RecenterTexCoords(mesh.verts, mesh.triangles);
        R_SetTangentFrames(mesh.verts, mesh.triangles);
    }

    Surface* ParseFace(const dsurface_t& record) const
    {
        auto* face = R_NewSurface<srfSurfaceFace_t>(SF_FACE);
        ReadMesh(record, *face);
        MoveIntoAtlas(face->verts, record.lightmap);
        R_SetSurfaceBounds(*face, R_VertexBounds(face->verts));

        const glm::vec3& normal = record.lightmapVectors[2];
        // Any vertex of a flat face gives the same distance, so the first will do: normal (0, 0,
        // 1) and a vertex at height 64 give 64. A face without vertices gets 0.
        face->plane = R_WorldPlane(normal, face->verts.empty() ? 0 : glm::dot(normal, face->verts[0].xyz));
        return face;
    }

    Surface* ParseTriSurf(const dsurface_t& record) const
    {
        auto* soup = R_NewSurface<srfTriangles_t>(SF_TRIANGLES);
        ReadMesh(record, *soup);

        // Vertices that no triangle uses would only enlarge the bounds, so they are left out,
        // unlike in a face.
        Bounds used = Bounds::Empty();
        for (const srfTriangle_t& triangle : soup->triangles) {
            for (const uint32_t index : triangle.indexes) {
                used.Add(soup->verts[index].xyz);
            }
        }
        R_SetSurfaceBounds(*soup, used);
        return soup;
    }

    PatchGrid ParseMesh(const dsurface_t& record)
    {
        // Comes first because the product of the two sizes decides how much is allocated and read.
        if (!R_IsValidPatchSize(record.patchWidth) || !R_IsValidPatchSize(record.patchHeight)) {
            Sys::Drop("ParseMesh: bad size");
        }
        std::vector<srfVert_t> points(record.patchWidth * record.patchHeight);
        // The number of points follows from the patch's width and height, not from the record's
        // vertex count, so this range needs its own check.
        file.CheckRange(LUMP_DRAW_VERTICES, record.firstVertex, std::ssize(points), "patch control points");
        ReadVertices(record, points);
        // Done before the subdivision, so that the grid is made from points that already have
        // atlas coordinates.
        MoveIntoAtlas(points, record.lightmap);

        PatchGrid grid = R_SubdividePatchToGrid(record.patchWidth, record.patchHeight, points, r_subdivisions->value);
        // For a patch the first two lightmap vectors are opposite ends of a sphere's diameter: (0,
        // 0, 0) and (128, 0, 0) give the center (64, 0, 0) and the radius 64. Stitching groups
        // grids by exactly these values.
        grid.lodOrigin = (record.lightmapVectors[0] + record.lightmapVectors[1]) * 0.5f;
        grid.lodRadius = VectorLength(record.lightmapVectors[0] - grid.lodOrigin);

        gridVertexCount += grid.verts.size();
        // Tested after each patch, so the waiting grids can pass the limit by no more than the
        // latest one.
        if (gridVertexCount > MAX_GRID_VERTICES) {
            file.Refuse("the patches have too many vertices");
        }
        return grid;
    }

    const Reader& file;
    const std::span<const Material> materials;
    const std::vector<drawVert_t> vertices;
    const std::vector<int32_t> indexes;

    std::vector<PatchGrid> grids;
    std::vector<bspSurface_t*> gridSurfaces; // one for each grid
    size_t gridVertexCount = 0;
};

} // namespace

void R_LoadSurfaces(const Reader& file, world_t& world)
{
    Log::Debug("...loading surfaces");
    R_RequireWholeRecords(file, world, {LUMP_SURFACES, LUMP_DRAW_VERTICES, LUMP_DRAW_INDEXES});
    const std::vector<dsurface_t> records = file.Surfaces();
    // Allocated whole, since the loader keeps pointers to the elements.
    world.surfaces = R_HunkArray<bspSurface_t>(records.size());

    SurfaceLoader loader(file, world);
    for (size_t i = 0; i < records.size(); i++) {
        loader.Load(records[i], world.surfaces[i]);
    }

    // Counts what the file holds, including surfaces that will not be drawn.
    const auto count = [&](SurfaceKind kind) { return std::ranges::count(records, kind, &dsurface_t::kind); };
    Log::Debug("...loaded %d faces, %i meshes, %i trisurfs, %i flares %i foliages", count(SurfaceKind::Face),
               count(SurfaceKind::Patch), count(SurfaceKind::TriangleSoup), count(SurfaceKind::Flare),
               count(SurfaceKind::Foliage));
    loader.FinishPatches();
}
