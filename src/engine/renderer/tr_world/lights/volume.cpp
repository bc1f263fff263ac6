// The corners and faces of the space that a light fills.
#include "renderer/tr_world/lights/volume.h"

#include "core/scope_guard.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_vbo/buffers.h"
#include "renderer/tr_vbo/stamps.h"

#include <algorithm>

namespace {

// Finds the eight corners of a frustum, box or projective light and turns them into triangles. All
// the corner functions return the same arrangement, with corner i of the near face joined to
// corner i + 4 of the far one, and the drawing code relies on it. R_TessLight picks the shape for
// a light and appends it to the shared batch `tess`. R_CreateLightVolumeBuffers borrows that batch
// to build the static buffers of a light.
constexpr int TRIANGLE_CORNERS = 3;

// Of six quads.
constexpr int MAX_VOLUME_VERTEXES = 24;
// Two triangles a quad make 6 * 6 = 36. A pyramid needs less: 12 vertexes for its sides and 4 for
// its far face.
constexpr int MAX_VOLUME_INDEXES = 36;

FrustumCorners CornersOfPlanes(const std::array<glm::vec4, FRUSTUM_PLANES>& planes)
{
    constexpr std::pair<frustumPlane_t, frustumPlane_t> EDGES[FACE_CORNERS] = {{FRUSTUM_LEFT, FRUSTUM_TOP},
                                                                               {FRUSTUM_RIGHT, FRUSTUM_TOP},
                                                                               {FRUSTUM_RIGHT, FRUSTUM_BOTTOM},
                                                                               {FRUSTUM_LEFT, FRUSTUM_BOTTOM}};
    FrustumCorners corners;
    for (int i = 0; i < FACE_CORNERS; ++i) {
        // Each pair of side planes meets in an edge that runs from the near to the far face, so
        // one pair yields corners i and i + 4.
        const auto [one, other] = EDGES[i];
        corners[i] = PlanesGetIntersectionPoint(planes[one], planes[other], planes[FRUSTUM_NEAR]);
        corners[FACE_CORNERS + i] = PlanesGetIntersectionPoint(planes[one], planes[other], planes[FRUSTUM_FAR]);
    }
    return corners;
}

bool IsPyramid(const trRefLight_t& light)
{
    // With a start of zero the near plane passes through the light's origin, where the side planes
    // meet, so there is no near face to draw.
    return light.projStart == glm::vec3(0);
}

void AddQuad(const FrustumCorners& corners, const std::array<int, FACE_CORNERS>& face, const Color::Color& color)
{
    stampCorners_t quad;
    std::ranges::transform(face, quad.begin(), [&](int corner) { return glm::vec4(corners[corner], 1); });
    Tess_AddQuadStampExt2(quad, color);
}

void AddFarFace(const FrustumCorners& corners, const Color::Color& color)
{
    // The order is the reverse of the near face's 0, 1, 2, 3, so that both wind the same way when
    // seen from outside.
    AddQuad(corners, {7, 6, 5, 4}, color);
}

void AddPyramid(const FrustumCorners& corners, const Color::Color& sideColor, const Color::Color& farColor)
{
    const Color::Color32Bit bytes = Color::ToBytes(sideColor);
    // The loop writes straight into the batch, so room for its 4 * 3 vertexes and indexes is
    // claimed first.
    Tess_CheckOverflow(FACE_CORNERS * TRIANGLE_CORNERS, FACE_CORNERS * TRIANGLE_CORNERS);
    for (int i = 0; i < FACE_CORNERS; ++i) {
        // The apex and two neighbouring far corners; the remainder closes the ring, so the last
        // triangle is 3, 7, 4.
        for (const int corner : {i, FACE_CORNERS + i, FACE_CORNERS + (i + 1) % FACE_CORNERS}) {
            // The index must be written before numVertexes moves on, as it names the vertex that
            // the next line fills.
            tess.indexes[tess.numIndexes++] = tess.numVertexes;
            tessVertex_t& vertex = tess.verts[tess.numVertexes++];
            vertex.xyz = corners[corner];
            vertex.color = {bytes.red, bytes.green, bytes.blue, bytes.alpha};
        }
    }
    AddFarFace(corners, farColor);
}

} // namespace

FrustumCorners R_FrustumCorners(const frustum_t& frustum)
{
    std::array<glm::vec4, FRUSTUM_PLANES> planes;
    // Packs each plane as the normal and then the distance, the form that lightPlanes has too.
    std::ranges::transform(frustum, planes.begin(), [](const cplane_t& p) { return glm::vec4(p.normal, p.dist); });
    return CornersOfPlanes(planes);
}

FrustumCorners R_BoxCorners(const Bounds& box)
{
    const auto& [low, high] = box;
    return {{{low.x, high.y, high.z},
             {high.x, high.y, high.z},
             {high.x, low.y, high.z},
             {low.x, low.y, high.z},
             {low.x, high.y, low.z},
             {high.x, high.y, low.z},
             {high.x, low.y, low.z},
             {low.x, low.y, low.z}}};
}

FrustumCorners R_ProjectiveLightCorners(const trRefLight_t& light)
{
    const auto& planes = light.lightPlanes;
    FrustumCorners corners = CornersOfPlanes(planes);
    if (IsPyramid(light)) {
        // The side planes have a distance of 0 in the light's space, so any three that meet in one
        // point give the apex.
        std::fill_n(corners.begin(), FACE_CORNERS,
                    PlanesGetIntersectionPoint(planes[FRUSTUM_LEFT], planes[FRUSTUM_RIGHT], planes[FRUSTUM_TOP]));
    }
    return corners;
}

void R_TessFrustum(const FrustumCorners& corners, const Color::Color& sideColor, const Color::Color& farColor,
                   const Color::Color& nearColor)
{
    for (int i = 0; i < FACE_CORNERS; ++i) {
        const int next = (i + 1) % FACE_CORNERS;
        // Runs down one edge and back up the next; for the last side that is 3, 7, 4, 0.
        AddQuad(corners, {i, FACE_CORNERS + i, FACE_CORNERS + next, next}, sideColor);
    }
    AddFarFace(corners, farColor);
    AddQuad(corners, {0, 1, 2, 3}, nearColor);
}

// Needs the light's local bounds, or its planes if it is projective. With fixedColors the `color`
// argument is ignored.
void R_TessLight(const trRefLight_t& light, const Color::Color& color, bool fixedColors)
{
    const auto choose = [&](const Color::Color& fixed) { return fixedColors ? fixed : color; };
    if (light.rlType != RL_PROJ) {
        Tess_AddCube(glm::vec3(0), light.lightSpaceBounds.mins, light.lightSpaceBounds.maxs, choose(Color::White));
    } else if (IsPyramid(light)) {
        AddPyramid(R_ProjectiveLightCorners(light), choose(Color::Cyan), choose(Color::Red));
    } else {
        R_TessFrustum(R_ProjectiveLightCorners(light), choose(Color::Cyan), choose(Color::Red), choose(Color::Green));
    }
}

void R_CreateLightVolumeBuffers(trRefLight_t& light)
{
    // The batch is about to be emptied and pointed elsewhere, so whatever is still pending has to
    // be finished first.
    R_FinishPendingCommands();

    // The batch's own arrays may be a mapped buffer, which cannot be read back.
    std::array<tessVertex_t, MAX_VOLUME_VERTEXES> vertexes;
    std::array<uint32_t, MAX_VOLUME_INDEXES> indexes;
    const Util::ScopedValue ownVerts(tess.verts, vertexes.data());
    const Util::ScopedValue ownIndexes(tess.indexes, indexes.data());
    const Util::ScopedValue building(tess.buildingWorldBuffers, true);
    // Declared last, so it runs first on leaving: the batch is cleared before the scoped values
    // above are undone.
    const Util::ScopeGuard leaveEmpty(Tess_Clear);

    Tess_Clear();
    R_TessLight(light, Color::White, true);
    // The counts must be taken before the guard clears the batch. They are at most 24 and 36, so
    // 16 bits are enough.
    light.volumeVertexCount = static_cast<uint16_t>(tess.numVertexes);
    light.volumeIndexCount = static_cast<uint16_t>(tess.numIndexes);

    std::array<glm::vec3, MAX_VOLUME_VERTEXES> positions;
    for (int i = 0; i < light.volumeVertexCount; ++i) {
        // A static light does not move, so its corners can be stored in world space once and drawn
        // without its matrix.
        positions[i] = light.lightToWorld * glm::vec4(vertexes[i].xyz, 1);
    }
    const vboData_t data{.xyz = std::span(positions).first(light.volumeVertexCount),
                         .numVerts = light.volumeVertexCount};
    light.volumeVertexBuffer = R_CreateStaticVBO("staticLightFrustum_VBO", data, VBO_LAYOUT_POSITION_ONLY);
    light.volumeIndexBuffer =
        R_CreateStaticIBO("staticLightFrustum_IBO", std::span(indexes).first(light.volumeIndexCount));
}
