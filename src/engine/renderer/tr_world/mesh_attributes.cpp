// Texture coordinates and tangent frames of triangle lists.
#include "renderer/tr_world/mesh_attributes.h"

#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_common/math/tangents.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// For each vertex, the lowest-numbered one that triangles connect it with.
std::vector<uint32_t> ConnectedPieces(size_t numVerts, std::span<const srfTriangle_t> triangles)
{
    // A union-find forest: each vertex links to itself or to a lower-numbered one, and a vertex
    // that links to itself is the root of its piece.
    std::vector<uint32_t> links(numVerts);
    std::iota(links.begin(), links.end(), 0);
    const auto lowest = [&](uint32_t vertex) {
        while (links[vertex] != vertex) {
            // Halves the path on the way up, so that long chains stay cheap to follow.
            links[vertex] = links[links[vertex]];
            vertex = links[vertex];
        }
        return vertex;
    };

    for (const srfTriangle_t& triangle : triangles) {
        const std::array pieces{lowest(triangle.indexes[0]), lowest(triangle.indexes[1]), lowest(triangle.indexes[2])};
        for (const uint32_t piece : pieces) {
            // Linking to the lowest root keeps links pointing downwards. Triangles (2, 3, 4) and
            // then (0, 1, 2) first give root 2, which then links to 0, so all five vertices end in
            // piece 0.
            links[piece] = std::ranges::min(pieces);
        }
    }
    for (uint32_t& link : links) {
        link = lowest(link);
    }
    return links;
}

} // namespace

void R_RecenterTexCoords(std::span<srfVert_t> verts, std::span<const srfTriangle_t> triangles)
{
    struct Range {
        glm::vec2 low, high;
    };
    const std::vector<uint32_t> pieces = ConnectedPieces(verts.size(), triangles);
    std::vector<Range> ranges(verts.size());
    for (size_t i = 0; i < verts.size(); i++) {
        const glm::vec2 st = verts[i].st;
        Range& range = ranges[pieces[i]];
        // The lowest vertex of a piece is its root and comes first in this walk, so it sets the
        // range before the others widen it.
        range = pieces[i] == i ? Range{st, st} : Range{glm::min(range.low, st), glm::max(range.high, st)};
    }

    // A piece that shows its texture once ends up between 0 and 1, which clamped textures need.
    for (size_t i = 0; i < verts.size(); i++) {
        const Range& range = ranges[pieces[i]];
        // For s from 5 to 6 the middle is 5.5 and the offset 5, so the piece moves to 0 to 1. A
        // whole-number shift leaves a repeating texture looking the same.
        const glm::vec2 offset = (range.low + range.high) * 0.5f - 0.5f;
        verts[i].st -= glm::vec2(std::nearbyint(offset.s), std::nearbyint(offset.t));
    }
}

void R_SetTangentFrames(std::span<srfVert_t> verts, std::span<const srfTriangle_t> triangles)
{
    for (const srfTriangle_t& triangle : triangles) {
        const srfVert_t& a = verts[triangle.indexes[0]];
        const srfVert_t& b = verts[triangle.indexes[1]];
        const srfVert_t& c = verts[triangle.indexes[2]];
        const auto axes = R_CalcTangents({a.xyz, b.xyz, c.xyz}, {a.st, b.st, c.st});
        for (const uint32_t index : triangle.indexes) {
            // The axes belong to the triangle, but the normal is the vertex's own.
            verts[index].qtangent = R_TBNtoQtangents(axes.tangent, axes.binormal, verts[index].normal);
        }
    }
}
