// The table of surface kinds, and the functions that append the world's surfaces, polygons and decals to the batch.
#include "renderer/tr_surface/table.h"

#include "core/log/log.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/buffers.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_common/math/tangents.h"
#include "renderer/tr_common/scene/decal_records.h"
#include "renderer/tr_common/scene/scene_poly.h"
#include "renderer/tr_common/surface/surfaces.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_surface/flares.h"
#include "renderer/tr_surface/models.h"
#include "renderer/tr_surface/sprites.h"

#include <vector>

namespace {

// Appends surfaces to the shared batch in tess, with one function for each surface kind, picked
// from rb_surfaceTable. World faces, grids and triangle meshes go through AppendWorldMesh, which
// tries their static buffers first and otherwise copies them with Tess_SurfaceVertsAndTris.
// Polygons and decals become triangle fans in AppendFan. Both copying paths work in the same
// order: ask for room, write indexes offset by tess.numVertexes, write the vertices, then note the
// written attributes in tess.attribsWritten.
constexpr int TRIANGLE_CORNERS = 3;

void Tess_SurfaceBad(const Surface*)
{
    GLimp_LogComment("--- Tess_SurfaceBad ---\n");
    Log::Notice("Bad surface tesselated.");
}

// Does nothing, so that a surface of this kind can go through the table like any other without
// adding to the batch.
void Tess_SurfaceSkip(const Surface*) {}

// The cvar decides for each kind of world surface whether its static buffers may be used. The CPU
// copy is the fallback both when the cvar is 0 and when Tess_SurfaceVBO returns false.
void AppendWorldMesh(const Surface& surface, const cvar_t* useStaticBuffers)
{
    const auto& mesh = static_cast<const WorldMesh&>(surface);
    const int numIndexes = TRIANGLE_CORNERS * static_cast<int>(mesh.triangles.size());
    // Meshes count in triangles, buffers in indexes: 4 triangles from firstTriangle 10 are 12
    // indexes from index 30.
    if (!useStaticBuffers->integer ||
        !Tess_SurfaceVBO(mesh.vbo, mesh.ibo, numIndexes, TRIANGLE_CORNERS * mesh.firstTriangle)) {
        Tess_SurfaceVertsAndTris(mesh.verts, mesh.triangles);
    }
}

void Tess_SurfaceFace(const Surface* surface)
{
    GLimp_LogComment("--- Tess_SurfaceFace ---\n");
    AppendWorldMesh(*surface, r_vboFaces);
}

void Tess_SurfaceGrid(const Surface* surface)
{
    GLimp_LogComment("--- Tess_SurfaceGrid ---\n");
    AppendWorldMesh(*surface, r_vboCurves);
}

void Tess_SurfaceTriangles(const Surface* surface)
{
    GLimp_LogComment("--- Tess_SurfaceTriangles ---\n");
    AppendWorldMesh(*surface, r_vboTriangles);
}

void Tess_SurfaceVBOMesh(const Surface* surface)
{
    GLimp_LogComment("--- Tess_SurfaceVBOMesh ---\n");
    const auto& mesh = static_cast<const srfVBOMesh_t&>(*surface);
    // This record already counts in indexes, so nothing is scaled. There is no CPU path here, and
    // the result is not needed.
    Tess_SurfaceVBO(mesh.vbo, mesh.ibo, mesh.numIndexes, mesh.firstIndex);
}

// A convex polygon of at least three vertices, as a fan of triangles around its first vertex.
void AppendFan(std::span<const polyVert_t> vertices)
{
    const auto count = static_cast<uint32_t>(vertices.size());
    // A fan of n vertices has n - 2 triangles: 5 vertices need 9 indexes. With fewer than three
    // vertices the count would not be positive, so the callers test for that first.
    Tess_CheckOverflow(static_cast<int>(count), TRIANGLE_CORNERS * (static_cast<int>(count) - 2));

    // Five vertices give the triangles 0 1 2, 0 2 3 and 0 3 4. The indexes must be written before
    // the vertices, because tess.numVertexes is still the batch position of the fan's first
    // vertex.
    for (uint32_t corner = 2; corner < count; ++corner) {
        for (const uint32_t index : {0u, corner - 1, corner}) {
            tess.indexes[tess.numIndexes++] = tess.numVertexes + index;
        }
    }
    for (const polyVert_t& source : vertices) {
        tessVertex_t& vertex = tess.verts[tess.numVertexes++];
        vertex.xyz = source.position;
        vertex.color = source.color;
        vertex.texCoords =
            floatToHalf(source.texCoords.s, source.texCoords.t, NO_LIGHTMAP_COORDINATE, NO_LIGHTMAP_COORDINATE);
    }
    // Bits are added, so those set by earlier surfaces in the batch stay. The q-tangent is not
    // among them: WriteFanTangents adds that bit if it runs.
    tess.attribsWritten |= ATTRIB_POSITION | ATTRIB_TEXCOORD | ATTRIB_COLOR;
}

// Gives the fan that was appended last the tangent frames that its triangles add up to.
void WriteFanTangents(std::span<const polyVert_t> vertices)
{
    // Tangent, binormal and normal for each vertex. Like the batch, it is used by one thread at a time.
    static std::vector<glm::mat3> frames;
    // Clears the sums of the previous fan and reuses the vector's memory.
    frames.assign(vertices.size(), glm::mat3(0));

    for (size_t corner = 2; corner < vertices.size(); ++corner) {
        const polyVert_t& a = vertices[0];
        const polyVert_t& b = vertices[corner - 1];
        const polyVert_t& c = vertices[corner];
        const auto [tangent, binormal] =
            R_CalcTangents({a.position, b.position, c.position}, {a.texCoords, b.texCoords, c.texCoords});
        const glm::mat3 frame(tangent, binormal, R_CalcFaceNormal(a.position, b.position, c.position));
        // Each vertex sums the frames of the triangles it belongs to. In a fan of five, vertex 0
        // gathers all three, vertices 2 and 3 gather two each, and vertices 1 and 4 one.
        for (const size_t index : {size_t{0}, corner - 1, corner}) {
            frames[index] += frame;
        }
    }

    // Steps back over the fan's own vertices, so nothing may be appended between AppendFan and
    // this call.
    tessVertex_t* vertex = tess.verts + tess.numVertexes - vertices.size();
    for (const glm::mat3& frame : frames) {
        (vertex++)->qtangent = R_TBNtoQtangents(frame[0], frame[1], Normalized(frame[2]));
    }
    tess.attribsWritten |= ATTRIB_QTANGENT;
}

void Tess_SurfacePolychain(const Surface* surface)
{
    GLimp_LogComment("--- Tess_SurfacePolychain ---\n");
    const auto& poly = static_cast<const srfPoly_t&>(*surface);
    // Fewer than three vertices make no triangle; such a polygon is dropped silently.
    if (poly.numVerts < TRIANGLE_CORNERS) {
        return;
    }
    const std::span<const polyVert_t> vertices(poly.verts, poly.numVerts);
    AppendFan(vertices);
    // Tangent frames cost a pass over the triangles, so they are made only when the batch's shader
    // interacts with light and the batch does not skip tangent spaces.
    if (tess.surfaceShader && tess.surfaceShader->interactLight && !tess.skipTangentSpaces) {
        WriteFanTangents(vertices);
    }
}

void Tess_SurfaceDecal(const Surface* surface)
{
    GLimp_LogComment("--- Tess_SurfaceDecal ---\n");
    const auto& decal = static_cast<const srfDecal_t&>(*surface);
    // Only the first numVerts elements of the decal's array are in use. Decals get no tangent
    // frames.
    if (decal.numVerts >= TRIANGLE_CORNERS) {
        AppendFan(std::span(decal.verts).first(decal.numVerts));
    }
}

} // namespace

void Tess_SurfaceVertsAndTris(std::span<const srfVert_t> verts, std::span<const srfTriangle_t> triangles)
{
    Tess_CheckOverflow(static_cast<int>(verts.size()), TRIANGLE_CORNERS * static_cast<int>(triangles.size()));

    // Mesh indexes count from the mesh's own first vertex. In a batch that already holds 100
    // vertices, index 2 becomes 102.
    for (const srfTriangle_t& triangle : triangles) {
        for (const uint32_t index : triangle.indexes) {
            tess.indexes[tess.numIndexes++] = tess.numVertexes + index;
        }
    }
    for (const srfVert_t& source : verts) {
        tessVertex_t& vertex = tess.verts[tess.numVertexes++];
        vertex.xyz = source.xyz;
        vertex.color = source.lightColor;
        vertex.qtangent = source.qtangent;
        // The texture coordinates take the first two halves and the light-map coordinates the last
        // two, as in the fans above.
        vertex.texCoords = floatToHalf(source.st.s, source.st.t, source.lightmap.s, source.lightmap.t);
    }
    tess.attribsWritten = ATTRIBS_GENERAL;
}

// Indexed by surface kind, so the order must follow the SF_ enumeration. An entry too many does
// not compile, but a missing one at the end would be a null function pointer.
const std::array<surfaceFunc_t, SF_COUNT> rb_surfaceTable = {
    Tess_SurfaceBad,        // SF_BAD
    Tess_SurfaceSkip,       // SF_SKIP
    Tess_SurfaceFace,       // SF_FACE
    Tess_SurfaceGrid,       // SF_GRID
    Tess_SurfaceTriangles,  // SF_TRIANGLES
    Tess_SurfacePolychain,  // SF_POLY
    Tess_SurfaceDecal,      // SF_DECAL
    Tess_SurfaceMDV,        // SF_MDV
    Tess_SurfaceMD5,        // SF_MD5
    Tess_SurfaceIQM,        // SF_IQM
    Tess_SurfaceFlare,      // SF_FLARE
    Tess_SurfaceEntity,     // SF_ENTITY
    Tess_SurfaceVBOMesh,    // SF_VBO_MESH
    Tess_SurfaceVBOMD5Mesh, // SF_VBO_MD5MESH
    Tess_SurfaceVBOMDVMesh, // SF_VBO_MDVMESH
};
