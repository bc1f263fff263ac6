// Faces, patches, blocks and wedges.
#include "content/world/shapes.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Content {
namespace {

using WorldFile::SurfaceKind;

// Builds the surfaces and brushes from which models are put together. Polygon derives a flat
// face's normal, projected texture and triangles; Panel replaces that texture mapping, BoxSide
// places a Panel on a box, and ProjectTexture sends a face's corners through Polygon again.
// AddBlock and AddWedge append both a brush and its visible faces to a model. Light-map
// coordinates start at zero and colours at white, except for a flare, whose colour is given.
constexpr std::array<uint8_t, 4> WHITE = {255, 255, 255, 255};

// The directions in which a texture's two coordinates grow on a surface that faces a side.
struct TextureAxes {
    glm::vec3 right;
    glm::vec3 down;
};

TextureAxes AxesFacing(Side side)
{
    const glm::vec3 normal = NormalOf(side);
    // Down must not be parallel to the normal, or the cross product would vanish, so floors and
    // ceilings use south. For a normal of (1, 0, 0) and a down of (0, 0, -1), right is (0, 1, 0).
    const glm::vec3 down = NormalOf(AxisOf(side) == 2 ? SOUTH : BOTTOM);
    return {glm::cross(normal, down), down};
}

Side NearestSide(glm::vec3 normal)
{
    return *std::max_element(std::begin(ALL_SIDES), std::end(ALL_SIDES), [normal](Side a, Side b) {
        return glm::dot(NormalOf(a), normal) < glm::dot(NormalOf(b), normal);
    });
}

std::vector<glm::vec3> CornersOf(const Surface& face)
{
    std::vector<glm::vec3> corners;
    for (const drawVert_t& vertex : face.vertices) {
        corners.push_back(vertex.position);
    }
    return corners;
}

} // namespace

Surface Polygon(std::string material, const std::vector<glm::vec3>& corners, float textureSize)
{
    // The order of the factors makes clockwise corners face the viewer: (0, 1, 0), (1, 1, 0), (1,
    // 0, 0) give (0, 0, 1). The first three corners must not lie on one line.
    const glm::vec3 normal = glm::normalize(glm::cross(corners[2] - corners[0], corners[1] - corners[0]));
    const TextureAxes axes = AxesFacing(NearestSide(normal));

    Surface face;
    face.material = std::move(material);
    for (const glm::vec3& corner : corners) {
        // Coordinates come from the position in the world, not from the face, which is what lets
        // neighbours match: at a size of 128, 192 units along an axis is 1.5.
        const glm::vec2 texCoords = glm::vec2(glm::dot(corner, axes.right), glm::dot(corner, axes.down)) / textureSize;
        face.vertices.push_back({corner, texCoords, {0, 0}, normal, WHITE});
    }
    // A fan round the first corner, which suits convex faces only. Four corners give 0, 1, 2 and
    // 0, 2, 3.
    for (int32_t i = 2; i < static_cast<int32_t>(corners.size()); i++) {
        face.indexes.insert(face.indexes.end(), {0, i - 1, i});
    }
    return face;
}

Surface Panel(std::string material, glm::vec3 topLeft, glm::vec3 right, glm::vec3 down)
{
    Surface face = Polygon(std::move(material), {topLeft, topLeft + right, topLeft + right + down, topLeft + down});
    const glm::vec2 texCoords[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < face.vertices.size(); i++) {
        face.vertices[i].texCoords = texCoords[i];
    }
    return face;
}

Surface BoxSide(std::string material, const Box& box, Side side)
{
    const TextureAxes axes = AxesFacing(side);
    // Multiplying an axis by the box's size leaves the signed length of the side in that
    // direction.
    const glm::vec3 right = axes.right * box.Size();
    const glm::vec3 down = axes.down * box.Size();
    return Panel(std::move(material), box.Flattened(side).Center() - (right + down) * 0.5f, right, down);
}

Surface ProjectTexture(const Surface& face, float textureSize)
{
    return Polygon(face.material, CornersOf(face), textureSize);
}

Surface Patch(std::string material, int width, const std::vector<glm::vec3>& points, glm::vec2 repeats)
{
    const int height = static_cast<int>(points.size()) / width;
    // Clamping lets the normals at the patch's edges use the point itself in place of a missing
    // neighbour.
    const auto at = [&](int x, int y) {
        return points[std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)];
    };

    Surface patch;
    patch.kind = SurfaceKind::Patch;
    patch.material = std::move(material);
    patch.patchWidth = width;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const glm::vec3 normal =
                glm::normalize(glm::cross(at(x + 1, y) - at(x - 1, y), at(x, y + 1) - at(x, y - 1)));
            patch.vertices.push_back(
                {at(x, y), repeats * glm::vec2(x, y) / glm::vec2(width - 1, height - 1), {0, 0}, normal, WHITE});
        }
    }
    return patch;
}

Surface Cylinder(std::string material, glm::vec3 base, float radius, float height, glm::vec2 repeats)
{
    // Four quadratic curves with the corners of a square as their middle points; the first point
    // is repeated to close the ring. The result is only nearly round: halfway along a curve it
    // reaches (0.75, 0.75), about 1.06 times the radius.
    const glm::vec2 ring[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    std::vector<glm::vec3> points;
    for (const float z : {0.0f, height / 2, height}) {
        for (const glm::vec2 direction : ring) {
            points.push_back(base + glm::vec3(direction * radius, z));
        }
    }
    return Patch(std::move(material), std::size(ring), points, repeats);
}

// There must be at least one face, and the first one's material is used for all.
Surface Soup(std::span<const Surface> faces, SurfaceKind kind)
{
    Surface soup;
    soup.kind = kind;
    soup.material = faces.front().material;
    for (const Surface& face : faces) {
        for (const int32_t index : face.indexes) {
            // Indexes are shifted by the vertices already present, so this must come before the
            // face's own are added. After a face of 4, index 0 becomes 4.
            soup.indexes.push_back(static_cast<int32_t>(soup.vertices.size()) + index);
        }
        soup.vertices.insert(soup.vertices.end(), face.vertices.begin(), face.vertices.end());
    }
    return soup;
}

Surface Flare(std::string material, glm::vec3 origin, glm::vec3 normal, glm::vec3 color)
{
    // Components are expected to lie between 0 and 1, so that they fit a byte.
    const glm::ivec3 bytes = glm::round(color * 255.0f);
    Surface flare;
    flare.kind = SurfaceKind::Flare;
    flare.material = std::move(material);
    flare.vertices = {{origin, {0, 0}, {0, 0}, normal, {uint8_t(bytes.r), uint8_t(bytes.g), uint8_t(bytes.b), 255}}};
    return flare;
}

void AddBlock(Model& model, const std::string& material, const Box& box, float textureSize)
{
    model.brushes.push_back({material, box});
    for (const Side side : ALL_SIDES) {
        const Surface face = BoxSide(material, box, side);
        model.surfaces.push_back(textureSize > 0 ? ProjectTexture(face, textureSize) : face);
    }
}

// Adds four surfaces: the slope, the high side and two triangles. The underside gets none.
void AddWedge(Model& model, const std::string& material, const Box& box, Side highSide)
{
    // The high side's corners, clockwise from its top left, and the two at the foot of the slope.
    const std::vector<glm::vec3> back = CornersOf(BoxSide(material, box, highSide));
    const glm::vec3 run = -NormalOf(highSide) * box.Size();
    const glm::vec3 footRight = back[2] + run;
    const glm::vec3 footLeft = back[3] + run;

    // The slope is seen from the opposite side to the back, so the back's top right corner comes
    // first here.
    const Surface slope = Polygon(material, {back[1], back[0], footLeft, footRight});
    const glm::vec3 normal = slope.vertices[0].normal;
    // The cut keeps what lies behind the slope. If a box of 64 by 64 by 32 rises along x from 0,
    // then at x = 32 a point at height 8 is solid and one at height 24 is not.
    model.brushes.push_back({material, box, {{normal, glm::dot(normal, footLeft)}}});
    model.surfaces.insert(model.surfaces.end(),
                          {slope, Polygon(material, back), Polygon(material, {back[0], back[3], footLeft}),
                           Polygon(material, {back[2], back[1], footRight})});
}

} // namespace Content
