// Writes quads, tetrahedra and boxes into the batch.
#include "renderer/tr_vbo/stamps.h"

#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_vbo/streaming.h"

namespace {

// Writes simple shapes as triangles into tess, the batch that the whole renderer shares. Boxes are
// built from quads, and quads go through AppendQuad, which places indexes and vertices but neither
// checks for room nor records attributes. Its callers see to that: the adding functions check
// first, append, and then mark what they wrote for a later draw. Tess_InstantQuad instead runs the
// full cycle itself, from clearing and mapping through upload and draw to clearing again.
constexpr int QUAD_CORNERS = 4;
using QuadIndexes = std::array<uint32_t, 6>;

// Splits the quad along the diagonal from corner 1 to corner 3, while INSTANT_INDEXES splits it
// from 0 to 2. Both go round the corners in the same direction.
constexpr QuadIndexes STAMP_INDEXES = {0, 1, 3, 3, 1, 2};
constexpr QuadIndexes INSTANT_INDEXES = {0, 1, 2, 0, 2, 3};
constexpr std::array<int, 12> TETRAHEDRON_CORNERS = {0, 1, 2, 3, 0, 1, 3, 1, 2, 3, 2, 0};

// A box's corner is the set of the axes along which it lies at the maximum.
constexpr int X = 1;
constexpr int Y = 2;
constexpr int Z = 4;
// Each row goes round its face clockwise as seen from outside the box, so the six faces wind
// alike. Reversing a row would turn that face and its normal round.
constexpr int BOX_FACES[][QUAD_CORNERS] = {
    {0, Y, Y | Z, Z},             // -x
    {X | Z, X | Y | Z, X | Y, X}, // +x
    {Z, Y | Z, X | Y | Z, X | Z}, // +z
    {X, X | Y, Y, 0},             // -z
    {0, Z, X | Z, X},             // -y
    {X | Y, X | Y | Z, Y | Z, Y}, // +y
};

glm::u8vec4 ColorBytes(const Color::Color& color)
{
    const Color::Color32Bit bytes = Color::ToBytes(color);
    return {bytes.red, bytes.green, bytes.blue, bytes.alpha};
}

// texRect is s1, t1, s2, t2.
void AppendQuad(const stampCorners_t& corners, const QuadIndexes& indexes, glm::u8vec4 color, glm::i16vec4 qtangent,
                const glm::vec4& texRect)
{
    // The indexes go first, while numVertexes is still the number of the quad's first vertex. With
    // 8 vertices in the batch, STAMP_INDEXES gives 8, 9, 11, 11, 9, 10.
    for (const uint32_t index : indexes) {
        tess.indexes[tess.numIndexes++] = tess.numVertexes + index;
    }
    const glm::vec2 texCoords[QUAD_CORNERS] = {
        {texRect[0], texRect[1]}, {texRect[2], texRect[1]}, {texRect[2], texRect[3]}, {texRect[0], texRect[3]}};
    for (int i = 0; i < QUAD_CORNERS; i++) {
        tessVertex_t& vertex = tess.verts[tess.numVertexes++];
        vertex.xyz = corners[i];
        vertex.color = color;
        vertex.qtangent = qtangent;
        vertex.texCoords = floatToHalf(texCoords[i].s, texCoords[i].t, 0.0f, 0.0f);
    }
}

} // namespace

void Tess_AddQuadStampExt2(const stampCorners_t& corners, const Color::Color& color, float s1, float t1, float s2,
                           float t2)
{
    GLimp_LogComment("--- Tess_AddQuadStampExt2 ---\n");
    Tess_CheckOverflow(QUAD_CORNERS, STAMP_INDEXES.size());

    const glm::vec3 a = corners[0];
    const glm::vec3 b = corners[1];
    const glm::vec3 c = corners[2];
    // The first two edges give the tangent and binormal, and corners 0 to 2 the normal. Corner 3
    // has no say, so the quad is taken to be a flat rectangle.
    const qtangent_t qtangent = R_TBNtoQtangents(Normalized(b - a), Normalized(c - b), R_CalcFaceNormal(a, b, c));
    AppendQuad(corners, STAMP_INDEXES, ColorBytes(color), qtangent, {s1, t1, s2, t2});
    tess.attribsWritten |= ATTRIBS_GENERAL;
}

void Tess_AddTetrahedron(const stampCorners_t& corners, const Color::Color& color)
{
    Tess_CheckOverflow(TETRAHEDRON_CORNERS.size(), TETRAHEDRON_CORNERS.size());
    for (const int corner : TETRAHEDRON_CORNERS) {
        // Corners are not shared between faces: each index names the vertex written right after
        // it, giving 12 of both.
        tess.indexes[tess.numIndexes++] = tess.numVertexes;
        tessVertex_t& vertex = tess.verts[tess.numVertexes++];
        vertex.xyz = corners[corner];
        vertex.color = ColorBytes(color);
    }
    tess.attribsWritten |= ATTRIB_POSITION | ATTRIB_COLOR;
}

void Tess_AddCube(const glm::vec3& origin, const glm::vec3& mins, const glm::vec3& maxs, const Color::Color& color)
{
    const glm::vec3 low = origin + mins;
    const glm::vec3 high = origin + maxs;
    const auto corner = [&](int axes) {
        // For example, X | Z gives high.x, low.y, high.z.
        return glm::vec4(axes & X ? high.x : low.x, axes & Y ? high.y : low.y, axes & Z ? high.z : low.z, 1.0f);
    };
    for (const auto& face : BOX_FACES) {
        Tess_AddQuadStampExt2({corner(face[0]), corner(face[1]), corner(face[2]), corner(face[3])}, color);
    }
}

void Tess_AddCubeWithNormals(const glm::vec3& origin, const glm::vec3& mins, const glm::vec3& maxs,
                             const Color::Color& color)
{
    // Every quad stamp carries its tangent frame.
    Tess_AddCube(origin, mins, maxs, color);
}

void Tess_InstantQuad(const stampCorners_t& corners)
{
    GLimp_LogComment("--- Tess_InstantQuad ---\n");
    Tess_Clear();
    Tess_MapVBOs(false);
    AppendQuad(corners, INSTANT_INDEXES, ColorBytes(Color::White), {}, {0.0f, 0.0f, 1.0f, 1.0f});

    // Has to come before the draw, since it also binds the buffers that the attribute pointers and
    // the draw refer to.
    Tess_UpdateVBOs();
    GL_VertexAttribsState(ATTRIB_POSITION | ATTRIB_TEXCOORD | ATTRIB_COLOR);
    Tess_DrawElements();
    Tess_Clear();
    GL_CheckErrors();
}
