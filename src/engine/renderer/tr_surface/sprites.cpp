// Appends sprite entities to the batch, for the vertex program to turn or turned already.
#include "renderer/tr_surface/sprites.h"

#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_surface/table.h"

namespace {

// Turns a sprite entity into one quad of the batch. Tess_SurfaceEntity passes sprites on to
// Tess_SurfaceSprite, which looks at the current material: in its sprite mode, Tess_AddSprite
// leaves the turning to the vertex program, and otherwise the axes are computed here and
// Tess_AddQuadStampExt places the corners. Both ways get their room and indexes from AppendQuad
// and then fill in the four vertices it returns.
constexpr int QUAD_CORNERS = 4;
// Two triangles that share the diagonal from corner 1 to corner 3, so the corners must be given in
// order around the quad.
constexpr uint32_t QUAD_INDEXES[] = {0, 1, 3, 3, 1, 2};

// A shorter vector has no direction to speak of.
constexpr float LEAST_LENGTH = 0.0001f;

// Appends a quad's indexes, and four vertices for the caller to write.
std::span<tessVertex_t> AppendQuad()
{
    Tess_CheckOverflow(QUAD_CORNERS, std::ssize(QUAD_INDEXES));
    for (const uint32_t index : QUAD_INDEXES) {
        // Relative to the vertex count before the quad, so the count may only be raised after this
        // loop.
        tess.indexes[tess.numIndexes++] = tess.numVertexes + index;
    }
    tess.numVertexes += QUAD_CORNERS;
    return {tess.verts + tess.numVertexes - QUAD_CORNERS, QUAD_CORNERS};
}

// All corners lie at the centre; the signs of their light-map coordinates tell the vertex program where each goes.
void Tess_AddSprite(const refEntity_t& sprite)
{
    GLimp_LogComment("--- Tess_AddSprite ---\n");
    constexpr glm::vec2 TEX_COORDS[QUAD_CORNERS] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

    const std::span<tessVertex_t> corners = AppendQuad();
    for (int i = 0; i < QUAD_CORNERS; ++i) {
        const glm::vec2& st = TEX_COORDS[i];
        corners[i].xyz = sprite.origin;
        corners[i].color = sprite.color;
        corners[i].spriteOrientation = floatToHalf(sprite.rotation, 0, 0, sprite.radius);
        // The last two turn 0 and 1 into -1 and 1: the corner with (0, 1) gets the signs (-1, 1).
        corners[i].texCoords = floatToHalf(st.s, st.t, 2 * st.s - 1, 2 * st.t - 1);
    }
    tess.attribsWritten |= ATTRIB_POSITION | ATTRIB_TEXCOORD | ATTRIB_COLOR | ATTRIB_ORIENTATION;
}

void Tess_AddQuadStampExt(const refEntity_t& sprite, const glm::vec3& left, const glm::vec3& up)
{
    GLimp_LogComment("--- Tess_AddQuadStampExt ---\n");
    constexpr glm::vec2 TEX_COORDS[QUAD_CORNERS] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const qtangent_t qtangent = R_TBNtoQtangents(left, up, -backEnd.view.orientation.axis[0]);

    const std::span<tessVertex_t> corners = AppendQuad();
    for (int i = 0; i < QUAD_CORNERS; ++i) {
        const glm::vec2& st = TEX_COORDS[i];
        // `left` and `up` are already as long as the radius. Coordinates (0, 0) give the centre
        // plus both, and (1, 1) the centre minus both.
        corners[i].xyz = sprite.origin + left * (1 - 2 * st.s) + up * (1 - 2 * st.t);
        corners[i].color = sprite.color;
        corners[i].qtangent = qtangent;
        corners[i].texCoords = floatToHalf(st.s, st.t, NO_LIGHTMAP_COORDINATE, NO_LIGHTMAP_COORDINATE);
    }
    tess.attribsWritten |= ATTRIBS_GENERAL;
}

void Tess_SurfaceSprite(const refEntity_t& sprite)
{
    GLimp_LogComment("--- Tess_SurfaceSprite ---\n");
    if (tess.surfaceShader && tess.surfaceShader->autoSpriteMode == autoSpriteMode_t::Sprite) {
        Tess_AddSprite(sprite);
        return;
    }

    const viewParms_t& view = backEnd.view;
    const glm::vec3 offset = sprite.origin - view.pvsOrigin;
    // A sprite at the viewpoint has no direction to face and is left out.
    if (VectorLength(offset) < LEAST_LENGTH) {
        return;
    }
    const glm::vec3 forward = Normalized(offset);
    glm::vec3 left = glm::cross(view.orientation.axis[2], forward);
    // The cross product vanishes when the sprite lies straight along the view's up axis, and a
    // fixed axis takes its place.
    left = VectorLength(left) < LEAST_LENGTH ? glm::vec3(1, 0, 0) : Normalized(left);
    if (sprite.rotation != 0) {
        left = RotateAroundAxis(left, forward, sprite.rotation);
    }
    // Computed after the rotation, so that it turns along with `left`.
    const glm::vec3 up = glm::cross(forward, left);
    // Only `left` is negated for a mirror, and only after `up` was derived from it. Negated
    // earlier, it would flip `up` as well, which turns the quad half round instead of mirroring
    // it.
    Tess_AddQuadStampExt(sprite, (view.isMirror ? -left : left) * sprite.radius, up * sprite.radius);
}

} // namespace

void Tess_SurfaceEntity(const Surface*)
{
    GLimp_LogComment("--- Tess_SurfaceEntity ---\n");
    // The surface argument carries nothing of use; the sprite is the active entity itself, and
    // entities of other types add no geometry here.
    if (backEnd.activeEntity->reType == RT_SPRITE) {
        Tess_SurfaceSprite(*backEnd.activeEntity);
    }
}
