// Checking and queueing 2D drawing.
#include "renderer/tr_cmds/draw_2d.h"

#include "renderer/tr_backend/color_grading.h"
#include "renderer/tr_backend/draw_2d.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/shader.h"

#include <algorithm>
#include <optional>

namespace {

// Checks the arguments of 2D drawing calls on the main thread and turns them into commands that
// the back end runs later. Pictures go through QueuePicture, after ClipPicture in the case of
// RE_StretchPic; polygons are first measured by PolygonFits and then copied into the current frame
// record. The vertex and index counters are shared by all polygons of a frame and start again when
// the records flip. When no command can be allocated, the call is dropped silently.
glm::u8vec4 ColorBytes(const Color::Color& color)
{
    const Color::Color32Bit bytes = Color::ToBytes(color);
    return {bytes.red, bytes.green, bytes.blue, bytes.alpha};
}

// A picture along one axis.
struct Extent {
    float start, length;
    float firstTexCoord, lastTexCoord;
};

// Moves the texture coordinates in proportion to what is cut off, so that the rest of the picture
// is not squeezed. A picture from 0 to 100 with coordinates 0 to 1, cut to 25 and 75, starts at 25
// with length 50 and coordinates 0.25 to 0.75.
std::optional<Extent> ClipExtent(const Extent& whole, float low, float high)
{
    const float end = whole.start + whole.length;
    // Merely touching the region counts as outside, and so does a NaN, because the comparison is
    // negated. An extent of length 0 that gets past this test lies strictly inside, so neither
    // division below can be by zero.
    if (!(whole.start < high && end > low)) {
        return std::nullopt;
    }

    Extent part = whole;
    if (whole.start < low) {
        part.firstTexCoord += (whole.lastTexCoord - whole.firstTexCoord) * (low - whole.start) / whole.length;
        part.start = low;
        part.length -= low - whole.start;
    }
    // Both corrections are worked out from the whole extent, so they do not depend on each other;
    // only the length has to use the start that the first cut may have moved.
    if (end > high) {
        part.lastTexCoord += (whole.firstTexCoord - whole.lastTexCoord) * (end - high) / whole.length;
        part.length = high - part.start;
    }
    return part;
}

// Nothing when the picture lies outside the region.
std::optional<PictureRect> ClipPicture(const PictureRect& picture, const glm::vec4& region)
{
    const float left = region[0], top = region[1], right = region[2], bottom = region[3];
    // An empty region, such as the zeros that RE_SetClipRegion stores for null, means that nothing
    // is cut.
    if (!(right > left && bottom > top)) {
        return picture;
    }
    const auto across = ClipExtent({picture.x, picture.w, picture.s1, picture.s2}, left, right);
    const auto down = ClipExtent({picture.y, picture.h, picture.t1, picture.t2}, top, bottom);
    if (!across || !down) {
        return std::nullopt;
    }
    return PictureRect{across->start,         down->start,         across->length,       down->length,
                       across->firstTexCoord, down->firstTexCoord, across->lastTexCoord, down->lastTexCoord};
}

// Gives null when there is no room for the command, so callers must test the result before they
// fill in fields of their own.
template <typename Command>
Command* QueuePicture(const PictureRect& picture, int material)
{
    auto* command = AllocateRenderCommand<Command>();
    if (command) {
        command->material = R_GetShaderByHandle(material);
        command->picture = picture;
    }
    return command;
}

// The frame record's vertex and index arrays are equally long.
bool PolygonFits(int vertexCount, int indexCount)
{
    // Registration is tested before the frame record is touched. Negative counts must go too,
    // since they would pass the comparisons below.
    if (!tr.registered || vertexCount < 0 || indexCount < 0) {
        return false;
    }
    const int capacity = R_CurrentFrameData().maxPolyVerts;
    // Subtracting on the side of the capacity keeps a huge count from overflowing a sum. With a
    // capacity of 4096 and 4000 vertices used, 96 more fit and 97 do not.
    return vertexCount <= capacity - r_numPolyVerts && indexCount <= capacity - r_numPolyIndexes;
}

// Does not check for room: PolygonFits must have approved the count first. The span points into
// the frame record, so the caller may reuse its own array as soon as the entry point returns.
template <typename T>
std::span<const T> AppendToFrame(std::span<const T> elements, T* array, int& used)
{
    T* copy = array + used;
    std::copy(elements.begin(), elements.end(), copy);
    used += static_cast<int>(elements.size());
    return {copy, elements.size()};
}

std::span<const polyVert_t> StoreVertices(const polyVert_t* vertices, int count)
{
    return AppendToFrame(std::span(vertices, count), R_CurrentFrameData().polyVerts, r_numPolyVerts);
}

// Sorting the two sides lets one test accept the strip lying or standing: 256 x 16 and 16 x 256
// both give 16 and 256.
bool HasColorGradeShape(const image_t& image)
{
    const auto [shorter, longer] = std::minmax(image.width, image.height);
    return shorter == COLOR_GRADE_SIDE && longer == COLOR_GRADE_SIDE * COLOR_GRADE_SIDE;
}

} // namespace

void RE_SetColor(const Color::Color& color)
{
    if (auto* command = AllocateRenderCommand<SetColorCommand>()) {
        command->color = ColorBytes(color);
    }
}

void RE_SetClipRegion(const float* region)
{
    tr.clipRegion = region ? glm::vec4(region[0], region[1], region[2], region[3]) : glm::vec4(0.0f);
}

void RE_StretchPic(float x, float y, float w, float h, float s1, float t1, float s2, float t2, int material)
{
    if (const auto picture = ClipPicture({x, y, w, h, s1, t1, s2, t2}, tr.clipRegion)) {
        QueuePicture<StretchPicCommand>(*picture, material);
    }
}

void RE_RotatedPic(float x, float y, float w, float h, float s1, float t1, float s2, float t2, int material,
                   float angle)
{
    if (auto* command = QueuePicture<RotatedPicCommand>({x, y, w, h, s1, t1, s2, t2}, material)) {
        command->angle = angle;
    }
}

void RE_StretchPicGradient(float x, float y, float w, float h, float s1, float t1, float s2, float t2, int material,
                           const Color::Color& gradientColor, int gradientType)
{
    if (auto* command = QueuePicture<GradientPicCommand>({x, y, w, h, s1, t1, s2, t2}, material)) {
        command->gradientColor = ColorBytes(gradientColor);
        command->gradientType = gradientType;
    }
}

void RE_2DPolyies(const polyVert_t* vertices, int vertexCount, int material)
{
    constexpr int FEWEST_CORNERS = 3;
    if (vertexCount < FEWEST_CORNERS || !PolygonFits(vertexCount, 0)) {
        return;
    }
    // The command is allocated before the vertices are copied, so a full command list does not use
    // up polygon space as well.
    if (auto* command = AllocateRenderCommand<Poly2dCommand>()) {
        command->vertices = StoreVertices(vertices, vertexCount);
        command->material = R_GetShaderByHandle(material);
    }
}

void RE_2DPolyiesIndexed(const polyVert_t* vertices, int vertexCount, const int* indexes, int indexCount,
                         int translationX, int translationY, int material)
{
    if (!PolygonFits(vertexCount, indexCount)) {
        return;
    }
    const std::span indexList(indexes, indexCount);
    // The indexes count from the polygon's own first vertex, not from the start of the frame's
    // array. With 4 vertices only 0 to 3 pass; one bad index drops the whole polygon before
    // anything is stored.
    const auto namesVertex = [vertexCount](int index) { return index >= 0 && index < vertexCount; };
    if (!std::all_of(indexList.begin(), indexList.end(), namesVertex)) {
        return;
    }
    if (auto* command = AllocateRenderCommand<Poly2dIndexedCommand>()) {
        command->vertices = StoreVertices(vertices, vertexCount);
        command->indexes = AppendToFrame(indexList, R_CurrentFrameData().polyIndexes, r_numPolyIndexes);
        command->material = R_GetShaderByHandle(material);
        command->translationX = translationX;
        command->translationY = translationY;
    }
}

void RE_ScissorSet(int x, int y, int w, int h)
{
    if (auto* command = AllocateRenderCommand<ScissorSetCommand>()) {
        command->x = x;
        command->y = y;
        // OpenGL would refuse a negative size and go on drawing with the old rectangle.
        command->w = std::max(w, 0);
        command->h = std::max(h, 0);
    }
}

void RE_ScissorEnable(bool enable)
{
    if (!enable) {
        RE_ScissorSet(0, 0, glConfig.windowWidth, glConfig.windowHeight);
    }
}

void RE_SetColorGrading(int slot, int material)
{
    if (!tr.registered) {
        return;
    }
    const shader_t* shader = R_GetShaderByHandle(material);
    // The slot is checked here, before anything is queued, and a shader without stages must be
    // turned away because front() below needs at least one.
    if (slot < 0 || slot >= COLOR_GRADE_SLOTS || shader->defaulted || shader->Stages().empty()) {
        return;
    }
    // Only the first stage counts; images in later stages are ignored.
    image_t* image = shader->Stages().front()->Image(BUNDLE_COLOR);
    if (!image || !HasColorGradeShape(*image)) {
        return;
    }
    if (auto* command = AllocateRenderCommand<SetColorGradingCommand>()) {
        command->image = image;
        command->slot = slot;
    }
}
