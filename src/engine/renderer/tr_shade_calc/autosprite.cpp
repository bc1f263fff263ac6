// Rewrites quads into sprite form: every vertex moves to its anchor and carries the sprite's size and axis in place
// of its tangent frame, and the signs of its light-map coordinates tell which corner it is.
#include "renderer/tr_shade_calc/autosprite.h"

#include <numbers>
#include <span>

#include "core/log/log.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_shader/shader.h"

namespace {

constexpr int QUAD_VERTEXES = 4;
constexpr int QUAD_INDEXES = 6;

// Positions in tessVertex_t::texCoords.
enum { TEXTURE_S, TEXTURE_T, LIGHTMAP_S, LIGHTMAP_T };

// An edge at least this long, squared, is never taken for the end of a beam.
constexpr float LONGEST_END_SQUARED = 999999;

using Quad = std::span<tessVertex_t, QUAD_VERTEXES>;

struct Edge {
    int from;
    int to;
};

// The diagonals too, since the order of the corners is not known.
constexpr Edge edgeVerts[] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

void MarkLowSide(Quad quad, int textureAxis, int lightmapAxis)
{
    float sum = 0;
    for (const tessVertex_t& vertex : quad) {
        sum += halfToFloat(vertex.texCoords[textureAxis]);
    }
    for (tessVertex_t& vertex : quad) {
        if (halfToFloat(vertex.texCoords[textureAxis]) < sum / QUAD_VERTEXES) {
            vertex.texCoords[lightmapAxis] = floatToHalf(-halfToFloat(vertex.texCoords[lightmapAxis]));
        }
    }
}

void ComputeCorner(Quad quad)
{
    MarkLowSide(quad, TEXTURE_S, LIGHTMAP_S);
    MarkLowSide(quad, TEXTURE_T, LIGHTMAP_T);
}

void MakeSprite(Quad quad)
{
    const glm::vec3 center = (quad[0].xyz + quad[1].xyz + quad[2].xyz + quad[3].xyz) / float{QUAD_VERTEXES};
    const float halfSide = VectorLength(quad[0].xyz - center) / std::numbers::sqrt2_v<float>;
    for (tessVertex_t& vertex : quad) {
        vertex.xyz = center;
        vertex.spriteOrientation = floatToHalf(0, 0, 0, halfSide);
    }
}

// The midpoints of the shortest edge and of the next one.
std::array<glm::vec3, 2> BeamEnds(Quad quad)
{
    struct Candidate {
        float lengthSquared = LONGEST_END_SQUARED;
        Edge edge = edgeVerts[0];
    };
    Candidate shortest;
    Candidate second;
    for (const Edge& edge : edgeVerts) {
        const Candidate candidate{VectorLengthSquared(quad[edge.from].xyz - quad[edge.to].xyz), edge};
        if (candidate.lengthSquared < shortest.lengthSquared) {
            second = shortest;
            shortest = candidate;
        } else if (candidate.lengthSquared < second.lengthSquared) {
            second = candidate;
        }
    }

    const auto midpoint = [&](const Edge& edge) { return (quad[edge.from].xyz + quad[edge.to].xyz) / 2.0f; };
    return {midpoint(shortest.edge), midpoint(second.edge)};
}

void MakeBeam(Quad quad)
{
    const auto [start, end] = BeamEnds(quad);
    const glm::vec3 axis = end - start;
    const glm::vec3 across = glm::cross(axis, R_QtangentsToNormal(quad[0].qtangent));

    for (tessVertex_t& vertex : quad) {
        const glm::vec3 anchor = VectorLength(vertex.xyz - start) > VectorLength(vertex.xyz - end) ? end : start;
        const glm::vec3 offset = vertex.xyz - anchor;

        // The program moves the vertex sideways by its corner's sign; the axis is turned so that it keeps its side.
        const auto corner = static_cast<int16_t>(vertex.texCoords[LIGHTMAP_T]);
        const glm::vec3 up = corner * glm::dot(offset, across) >= 0 ? axis : -axis;

        vertex.xyz = anchor;
        vertex.spriteOrientation = floatToHalf(up.x, up.y, up.z, -VectorLength(offset));
    }
}

void CheckCounts(const shader_t& material, int numVertexes, int numIndexes)
{
    const bool isBeam = material.autoSpriteMode == autoSpriteMode_t::Beam;
    if (numVertexes % QUAD_VERTEXES != 0) {
        Log::Warn(isBeam ? "Autosprite2 shader %s had odd vertex count" : "Autosprite shader %s had odd vertex count",
                  material.name);
    }
    if (numIndexes != numVertexes / QUAD_VERTEXES * QUAD_INDEXES) {
        Log::Warn(isBeam ? "Autosprite2 shader %s had odd index count" : "Autosprite shader %s had odd index count",
                  material.name);
    }
}

} // namespace

void Tess_AutospriteDeform(const shader_t& material, int firstVertex, int numVertexes, int numIndexes)
{
    if (material.autoSpriteMode == autoSpriteMode_t::None) {
        return;
    }
    CheckCounts(material, numVertexes, numIndexes);

    for (int done = 0; done + QUAD_VERTEXES <= numVertexes; done += QUAD_VERTEXES) {
        const Quad quad(tess.verts + firstVertex + done, QUAD_VERTEXES);
        ComputeCorner(quad);
        if (material.autoSpriteMode == autoSpriteMode_t::Beam) {
            MakeBeam(quad);
        } else {
            MakeSprite(quad);
        }
    }
    GL_CheckErrors();
}
