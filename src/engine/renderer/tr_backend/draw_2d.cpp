// Executing the 2D commands. Consecutive ones with the same material share a batch, and so a draw call.
#include "renderer/tr_backend/draw_2d.h"

#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/math/matrix.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_shade/iterators.h"

#include <optional>

namespace {

constexpr int TRIANGLE_CORNERS = 3;

enum class Sides { AsMaterial, Both };

struct PictureBatch {
    shader_t* material; // as asked for, before any remapping
    Sides sides;

    // Both fields count, so the same material drawn with other sides starts a new batch.
    bool operator==(const PictureBatch&) const = default;
};

// What the last 2D command left in tess.
std::optional<PictureBatch> openBatch;

// Top left, top right, bottom right, bottom left.
using QuadCorners = std::array<glm::vec2, 4>;

// Only the first 2D command after other drawing pays for the set-up, because RB_SetGL2D raises the
// flag that is tested here.
void Enter2DMode()
{
    if (!backEnd.in2DMode) {
        RB_SetGL2D();
    }
}

// Leaves a batch open that can take this much.
void PrepareBatch(const PictureBatch& wanted, size_t vertexCount, size_t indexCount)
{
    Enter2DMode();
    // An empty batch was ended by some other command, and has no room mapped.
    if (openBatch != wanted || tess.IsEmpty()) {
        // Whatever batch is still open has to end before tess is given to another material.
        Tess_End();
        // Pictures belong to no entity of a scene, so the back end's own screen entity stands in.
        backEnd.activeEntity = &backEnd.screenEntity;
        Tess_Begin(Tess_StageIteratorGeneric, nullptr, wanted.material, nullptr, false, false, NO_LIGHTMAP, NO_FOG);
        tess.twoSided = wanted.sides == Sides::Both;
        openBatch = wanted;
    }
    // Runs for a reused batch as well, since AppendIndex and AppendVertex write without checking
    // for room themselves.
    Tess_CheckOverflow(static_cast<int>(vertexCount), static_cast<int>(indexCount));
    tess.attribsWritten |= ATTRIB_POSITION | ATTRIB_TEXCOORD | ATTRIB_COLOR;
}

// The index counts from the next vertex, so a shape's indexes go in before its vertices.
void AppendIndex(size_t index)
{
    // With eight vertices already in tess, a shape's index 2 is stored as 10.
    tess.indexes[tess.numIndexes++] = tess.numVertexes + static_cast<uint32_t>(index);
}

// Raises the vertex count that AppendIndex adds to, so an index added after this would point one
// vertex too far.
void AppendVertex(const glm::vec2& position, const glm::vec2& texCoords, const glm::u8vec4& color)
{
    tessVertex_t& vertex = tess.verts[tess.numVertexes++];
    vertex.xyz = glm::vec3(position, 0.0f);
    vertex.color = color;
    vertex.texCoords = floatToHalf(texCoords.s, texCoords.t, 0.0f, 0.0f);
}

// The translation is added on the CPU, so polygons moved by different amounts can still share a
// batch.
void AppendVertices(std::span<const polyVert_t> vertices, const glm::vec2& translation)
{
    for (const polyVert_t& vertex : vertices) {
        AppendVertex(glm::vec2(vertex.position) + translation, vertex.texCoords, vertex.color);
    }
}

void DrawPicture(const StretchPicCommand& command, const QuadCorners& corners, const glm::u8vec4& bottomColor)
{
    // Two triangles that meet on the diagonal from top left to bottom right. Both run clockwise on
    // the screen: bottom left, top left, bottom right, then bottom right, top left, top right.
    constexpr std::array QUAD_INDEXES = {3, 0, 2, 2, 0, 1};
    PrepareBatch({command.material, Sides::AsMaterial}, corners.size(), QUAD_INDEXES.size());
    for (const int index : QUAD_INDEXES) {
        AppendIndex(index);
    }

    const PictureRect& picture = command.picture;
    AppendVertex(corners[0], {picture.s1, picture.t1}, backEnd.pictureColor);
    AppendVertex(corners[1], {picture.s2, picture.t1}, backEnd.pictureColor);
    // The lower corners take their own colour, which GL blends into that of the upper ones across
    // the picture. For an ungradated picture the caller passes the same colour for both.
    AppendVertex(corners[2], {picture.s2, picture.t2}, bottomColor);
    AppendVertex(corners[3], {picture.s1, picture.t2}, bottomColor);
}

// A picture at 10, 20 that is 100 wide and 50 high gives (10, 20), (110, 20), (110, 70) and (10,
// 70).
QuadCorners UprightCorners(const PictureRect& picture)
{
    const float right = picture.x + picture.w;
    const float bottom = picture.y + picture.h;
    return {{{picture.x, picture.y}, {right, picture.y}, {right, bottom}, {picture.x, bottom}}};
}

// Turns the corners about the centre and keeps their order, so the texture turns along. As y grows
// downwards, the signs differ from the textbook form: at 90 degrees an offset (x, y) becomes (y,
// -x), which takes the top left corner (-2, -1) of a 4 by 2 picture to (-1, 2), at the bottom
// left.
QuadCorners RotatedCorners(const PictureRect& picture, float degrees)
{
    const double radians = DegreesToRadians(degrees);
    const auto cosine = static_cast<float>(std::cos(radians));
    const auto sine = static_cast<float>(std::sin(radians));

    const glm::vec2 half(picture.w / 2, picture.h / 2);
    const glm::vec2 center = glm::vec2(picture.x, picture.y) + half;
    const auto turned = [&](float x, float y) {
        return center + glm::vec2(x * cosine + y * sine, y * cosine - x * sine);
    };
    return {turned(-half.x, -half.y), turned(half.x, -half.y), turned(half.x, half.y), turned(-half.x, half.y)};
}

} // namespace

void RB_SetGL2D()
{
    GLimp_LogComment("--- RB_SetGL2D ---\n");
    R_BindNullFBO();
    backEnd.in2DMode = true;
    // With no batch on record, the next picture starts a new one under the state set here, even if
    // its material is the same as before.
    openBatch.reset();

    const int width = glConfig.windowWidth;
    const int height = glConfig.windowHeight;
    GL_SetViewport(0, 0, width, height);
    GL_SetScissor(0, 0, width, height);
    // The bottom is given as the height and the top as 0, so y counts down from the window's top
    // edge. The vertices' z of 0 lies on the near end of the depth range 0 to 1.
    GL_SetProjectionMatrix(
        MatrixOrthogonalProjection(0, static_cast<float>(width), static_cast<float>(height), 0, 0, 1));
    GL_SetModelViewMatrix(glm::mat4(1.0f));
    // The orientation is stored apart from the GL matrices. It has to become the identity too, or
    // code that reads it would still see the last entity's placement.
    backEnd.entityOrientation = {};
    backEnd.entityOrientation.axis = glm::mat3(1.0f);
    backEnd.entityOrientation.transformMatrix = glm::mat4(1.0f);
    backEnd.entityOrientation.viewMatrix = glm::mat4(1.0f);
    backEnd.entityOrientation.modelViewMatrix = glm::mat4(1.0f);

    // The word has no GLS_DEPTH_WRITE bit, so depth writes go off together with the depth test.
    GL_State(GLS_SRC_SRC_ALPHA | GLS_DST_ONE_MINUS_SRC_ALPHA | GLS_DEPTH_TEST_OFF);
    GL_Cull(CULL_TWO_SIDED);

    // Animated materials of the user interface run on the clock, even when no game does.
    constexpr double SECONDS_PER_MILLISECOND = 0.001;
    // Whole milliseconds here and seconds in the float: 2500 becomes 2.5.
    backEnd.scene.time = ri.Milliseconds();
    backEnd.scene.floatTime = static_cast<float>(backEnd.scene.time * SECONDS_PER_MILLISECOND);
}

// Does nothing if no 2D batch is on record, so a batch that other code has begun is left alone.
void RB_EndPictureBatch()
{
    if (openBatch) {
        openBatch.reset();
        Tess_End();
    }
}

// Clears the record alone; tess itself is not touched.
void RB_DiscardPictureBatch()
{
    openBatch.reset();
}

const RenderCommand* SetColorCommand::ExecuteSelf() const
{
    GLimp_LogComment("--- SetColorCommand::ExecuteSelf ---\n");
    // The colour is copied into each vertex, so a change of colour needs no new batch.
    backEnd.pictureColor = color;
    return CommandAfter(this);
}

const RenderCommand* StretchPicCommand::ExecuteSelf() const
{
    GLimp_LogComment("--- StretchPicCommand::ExecuteSelf ---\n");
    DrawPicture(*this, UprightCorners(picture), backEnd.pictureColor);
    return CommandAfter(this);
}

const RenderCommand* RotatedPicCommand::ExecuteSelf() const
{
    DrawPicture(*this, RotatedCorners(picture, angle), backEnd.pictureColor);
    return CommandAfter(this);
}

const RenderCommand* GradientPicCommand::ExecuteSelf() const
{
    DrawPicture(*this, UprightCorners(picture), gradientColor);
    return CommandAfter(this);
}

const RenderCommand* Poly2dCommand::ExecuteSelf() const
{
    // Each vertex after the second adds a triangle: five vertices make 0-1-2, 0-2-3 and 0-3-4,
    // which take nine indexes.
    const size_t triangles = vertices.size() - 2;
    PrepareBatch({material, Sides::AsMaterial}, vertices.size(), triangles * TRIANGLE_CORNERS);
    for (size_t triangle = 0; triangle < triangles; ++triangle) {
        AppendIndex(0);
        AppendIndex(triangle + 1);
        AppendIndex(triangle + 2);
    }
    AppendVertices(vertices, glm::vec2(0.0f));
    return CommandAfter(this);
}

const RenderCommand* Poly2dIndexedCommand::ExecuteSelf() const
{
    // An unfinished last triangle would take its corners from the batch's next shape, and skew all that follow.
    const auto whole = indexes.first(indexes.size() - indexes.size() % TRIANGLE_CORNERS);
    // Of eight indexes only the first six arrive here. The room is asked for by that number, while
    // the vertices go in complete.
    PrepareBatch({material, Sides::Both}, vertices.size(), whole.size());
    for (const int index : whole) {
        AppendIndex(index);
    }
    AppendVertices(vertices, glm::vec2(translationX, translationY));
    return CommandAfter(this);
}

const RenderCommand* ScissorSetCommand::ExecuteSelf() const
{
    // Else, after a view, the next picture's 2D set-up would widen the scissor to the whole window again.
    Enter2DMode();
    // Pictures already in the batch were issued under the old scissor, so they have to be drawn
    // before it changes.
    RB_EndPictureBatch();
    GL_SetScissor(x, y, w, h);
    return CommandAfter(this);
}
