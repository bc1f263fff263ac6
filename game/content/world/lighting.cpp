// Light maps, vertex colours and the light grid.
#include "content/world/lighting.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace Content {
namespace {

using WorldFile::LIGHTMAP_SIDE;
using WorldFile::SurfaceKind;
using Chart = Lighting::Chart;

// Bakes light from the probe into three stores: vertex colours, light maps and the light grid.
// Illuminate lights a surface's vertices and, for lightmapped faces and patches, lays the surface
// out as a Chart, reserves a rectangle with Allocate, lights its texels with ComputeTexels and
// copies them in with Store. The light maps grow as surfaces are added, so they are complete only
// after the last call to Illuminate. Grid uses only the probe and the world, and so does not
// depend on those calls.
constexpr float LIFT = 0.5f; // keeps a sample out of its own surface's shadow

// Texels repeated round each chart, so that filtering does not pull in its neighbours.
constexpr int BORDER = 2;

// Too much light keeps its hue.
std::array<uint8_t, 3> ToBytes(glm::vec3 light)
{
    // Dividing by the largest component, but never by less than 1, leaves dim light alone and
    // scales bright light down as a whole: (3, 1, 0) becomes (63, 21, 0).
    const glm::ivec3 bytes = glm::round(light / std::max({light.r, light.g, light.b, 1.0f}) * float{FULL_LIGHT});
    return {uint8_t(bytes.r), uint8_t(bytes.g), uint8_t(bytes.b)};
}

// Adding a full turn first makes the negative angles of atan2 positive, so the result fits a byte:
// -90 degrees becomes 270, and 270 / 360 * 255 rounds to 191.
uint8_t ToAngleByte(float radians)
{
    return static_cast<uint8_t>(std::lround(std::fmod(glm::degrees(radians) + 360, 360.0f) / 360 * 255));
}

// Measures the face along its first edge and at right angles to that within its plane. The first
// two vertices must therefore differ.
Chart FaceChart(const Surface& face)
{
    const drawVert_t first = face.vertices[0];
    const glm::vec3 right = glm::normalize(face.vertices[1].position - first.position);
    const glm::vec3 down = glm::cross(right, first.normal);

    Chart chart;
    // Zero is a valid start for both limits, because the first vertex has the coordinates (0, 0).
    glm::vec2 low(0);
    glm::vec2 high(0);
    for (const drawVert_t& vertex : face.vertices) {
        const glm::vec3 offset = vertex.position - first.position;
        const glm::vec2 coords = chart.vertexCoords.emplace_back(glm::dot(offset, right), glm::dot(offset, down));
        low = glm::min(low, coords);
        high = glm::max(high, coords);
    }
    chart.size = high - low;
    for (glm::vec2& coords : chart.vertexCoords) {
        coords = (coords - low) / chart.size;
    }
    // Samples stay a little inside the edges, where another wall may begin.
    chart.sample = [=](glm::vec2 at) {
        const glm::vec2 coords = glm::mix(low + LIFT, high - LIFT, at);
        return Chart::Sample{first.position + right * coords.x + down * coords.y, first.normal};
    };
    return chart;
}

// The point of a chain of quadratic curves through `count` control points.
template <typename ControlPoint>
glm::vec3 AlongCurve(int count, float at, ControlPoint point)
{
    // Neighbouring curves share an end point, so 5 control points make 2 curves. There, 0.75 gives
    // position 1.5, which is curve 1 at t = 0.5, using points 2, 3 and 4.
    const float position = std::clamp(at, 0.0f, 1.0f) * static_cast<float>(count / 2);
    // At the very end the position equals the number of curves; the limit keeps it on the last
    // one, with t = 1.
    const int curve = std::min(static_cast<int>(position), count / 2 - 1);
    const float t = position - static_cast<float>(curve);
    const glm::vec3 middle = point(2 * curve + 1);
    return glm::mix(glm::mix(point(2 * curve), middle, t), glm::mix(middle, point(2 * curve + 2), t), t);
}

// The chart's sampler reads the control points through a reference to the patch, so the chart must
// not outlive it.
Chart PatchChart(const Surface& patch)
{
    const int width = patch.patchWidth;
    const int height = static_cast<int>(patch.vertices.size()) / width;
    const auto control = [&patch, width](int x, int y) { return patch.vertices[y * width + x].position; };

    Chart chart{{0, 0}, {}, {}};
    for (int i = 0; i < width * height; i++) {
        const int x = i % width;
        const int y = i / width;
        // Even spacing by index matches AlongCurve: in a row of 5, control point 2 gets 0.5, which
        // is where the second curve starts.
        chart.vertexCoords.push_back(glm::vec2(x, y) / glm::vec2(width - 1, height - 1));
        // The size is the length of the first row and the first column of control points, measured
        // from point to point. It only decides how many texels the patch gets.
        chart.size.x += x > 0 && y == 0 ? glm::distance(control(x, 0), control(x - 1, 0)) : 0;
        chart.size.y += y > 0 && x == 0 ? glm::distance(control(0, y), control(0, y - 1)) : 0;
    }
    chart.sample = [=](glm::vec2 at) {
        const auto point = [&](float u, float v) {
            return AlongCurve(height, v,
                              [&](int y) { return AlongCurve(width, u, [&](int x) { return control(x, y); }); });
        };
        constexpr float STEP = 0.005f;
        // The normal comes from differences across a small step. At an edge AlongCurve clamps the
        // outer point, so the difference becomes one-sided there.
        const glm::vec3 alongRow = point(at.x + STEP, at.y) - point(at.x - STEP, at.y);
        const glm::vec3 acrossRows = point(at.x, at.y + STEP) - point(at.x, at.y - STEP);
        return Chart::Sample{point(at.x, at.y), glm::normalize(glm::cross(alongRow, acrossRows))};
    };
    return chart;
}

// Texels that lie inside something solid take their open neighbours' light, or darkness would seep out from under it.
void FillHidden(std::vector<glm::vec3>& texels, const std::vector<bool>& isOpen, glm::ivec2 size)
{
    // Only hidden texels are written and only open ones are read, so working in place does not let
    // filled values spread. A hidden texel without an open neighbour keeps its value.
    for (int i = 0; i < size.x * size.y; i++) {
        glm::vec3 sum(0);
        float count = 0;
        for (int neighbour = 0; !isOpen[i] && neighbour < 9; neighbour++) {
            // Numbers 0 to 8 run over the 3 by 3 block round the texel: 5 gives (2, 1) - 1, the
            // one to the right. Clamping at the edges may count a texel twice.
            const glm::ivec2 at =
                glm::clamp(glm::ivec2(i % size.x + neighbour % 3, i / size.x + neighbour / 3) - 1, {0, 0}, size - 1);
            if (isOpen[at.y * size.x + at.x]) {
                sum += texels[at.y * size.x + at.x];
                count++;
            }
        }
        if (count > 0) {
            texels[i] = sum / count;
        }
    }
}

} // namespace

int32_t Lighting::Illuminate(Surface& surface)
{
    // A flare keeps the colour that it was made with.
    if (surface.kind == SurfaceKind::Flare) {
        return -1;
    }
    const glm::vec3 center = surface.Bounds().Center();
    for (drawVert_t& vertex : surface.vertices) {
        // Moving 2% towards the centre takes the sample away from walls that meet the surface at
        // its corners; the lift takes it off the surface itself.
        const glm::vec3 inside = glm::mix(vertex.position, center, 0.02f) + vertex.normal * LIFT;
        const std::array<uint8_t, 3> light =
            ToBytes(probe.IsOpen(inside) ? probe.OnSurface(inside, vertex.normal) : world.ambient);
        // Only the first three bytes are replaced, so alpha stays as it was.
        std::copy(light.begin(), light.end(), vertex.color.begin());
    }

    const bool isFlat = surface.kind == SurfaceKind::Face;
    if (!world.PropertiesOf(surface.material).lightmapped || (!isFlat && surface.kind != SurfaceKind::Patch)) {
        return -1;
    }
    const Chart chart = isFlat ? FaceChart(surface) : PatchChart(surface);
    // The extra texel is there because both edges lie on texel centres: 100 units at 16 per texel
    // give 7 steps and 8 texels. A surface too large for a light map gets coarser texels instead.
    const glm::ivec2 size =
        glm::min(glm::ivec2(glm::ceil(chart.size / world.lightmapTexelSize)) + 1, LIGHTMAP_SIDE - 2 * BORDER);
    const Placement placement = Allocate(size + 2 * BORDER);
    Store(ComputeTexels(chart, size), size, placement);

    // The chart's edges pass through the centres of its outer texels.
    for (size_t i = 0; i < surface.vertices.size(); i++) {
        // With 8 texels and the corner at 0, the coordinates 0 and 1 land on 2.5 and 9.5, inside
        // the border.
        const glm::vec2 texel =
            glm::vec2(placement.corner + BORDER) + 0.5f + chart.vertexCoords[i] * glm::vec2(size - 1);
        surface.vertices[i].lightmapCoords = texel / float{LIGHTMAP_SIDE};
    }
    return placement.lightmap;
}

// The lowest free place in the first light map that has one.
Lighting::Placement Lighting::Allocate(glm::ivec2 size)
{
    for (size_t lightmap = 0;; lightmap++) {
        if (lightmap == columnHeights.size()) {
            columnHeights.emplace_back();
            lightmaps.resize(lightmaps.size() + WorldFile::LIGHTMAP_BYTES);
        }
        auto& heights = columnHeights[lightmap];
        glm::ivec2 best(0, LIGHTMAP_SIDE);
        for (int x = 0; x + size.x <= LIGHTMAP_SIDE; x++) {
            // A rectangle must start below the tallest column that it covers. With heights 5, 5,
            // 3, 3, one that is 2 wide goes to x = 2, y = 3; on a tie the leftmost place wins.
            const int y = *std::max_element(heights.begin() + x, heights.begin() + x + size.x);
            best = y < best.y ? glm::ivec2(x, y) : best;
        }
        if (best.y + size.y <= LIGHTMAP_SIDE) {
            std::fill_n(heights.begin() + best.x, size.x, best.y + size.y);
            return {static_cast<int32_t>(lightmap), best};
        }
    }
}

std::vector<glm::vec3> Lighting::ComputeTexels(const Chart& chart, glm::ivec2 size) const
{
    std::vector<glm::vec3> texels;
    std::vector<bool> isOpen;
    for (int y = 0; y < size.y; y++) {
        for (int x = 0; x < size.x; x++) {
            // The divisor places the first and last texels exactly on the chart's edges, as
            // Illuminate's coordinates expect. It needs at least two texels each way.
            const Chart::Sample sample = chart.sample(glm::vec2(x, y) / glm::vec2(size - 1));
            const glm::vec3 point = sample.position + sample.normal * LIFT;
            isOpen.push_back(probe.IsOpen(point));
            texels.push_back(isOpen.back() ? probe.OnSurface(point, sample.normal) : world.ambient);
        }
    }
    FillHidden(texels, isOpen, size);
    return texels;
}

void Lighting::Store(const std::vector<glm::vec3>& texels, glm::ivec2 size, const Placement& placement)
{
    for (int y = 0; y < size.y + 2 * BORDER; y++) {
        for (int x = 0; x < size.x + 2 * BORDER; x++) {
            // Clamping repeats the nearest edge texel throughout the border.
            const glm::ivec2 from = glm::clamp(glm::ivec2(x, y) - BORDER, {0, 0}, size - 1);
            const glm::ivec2 to = placement.corner + glm::ivec2(x, y);
            const std::array<uint8_t, 3> bytes = ToBytes(texels[from.y * size.x + from.x]);
            const size_t offset =
                placement.lightmap * WorldFile::LIGHTMAP_BYTES + (to.y * LIGHTMAP_SIDE + to.x) * bytes.size();
            std::copy(bytes.begin(), bytes.end(), &lightmaps[offset]);
        }
    }
}

// Points in solid space stay black, which tells the renderer to fill them from their neighbours.
std::vector<WorldFile::LightGridPoint> Lighting::Grid(const Box& worldBounds) const
{
    // Rounding inwards keeps only grid points within the bounds: with a spacing of 64, a minimum
    // of -100 starts at -64.
    const glm::ivec3 low = glm::ceil(worldBounds.mins * (1.0f / world.gridSize));
    const glm::ivec3 high = glm::floor(worldBounds.maxs * (1.0f / world.gridSize));

    std::vector<WorldFile::LightGridPoint> points;
    for (int z = low.z; z <= high.z; z++) {
        for (int y = low.y; y <= high.y; y++) {
            for (int x = low.x; x <= high.x; x++) {
                // Floors tend to lie exactly on the grid.
                const glm::vec3 point = glm::vec3(x, y, z) * world.gridSize + glm::vec3(0, 0, LIFT);
                // Every point gets an entry, even a solid one, so that its place in the list
                // follows from its coordinates, with x running fastest and z slowest.
                WorldFile::LightGridPoint& stored = points.emplace_back();
                if (probe.IsOpen(point)) {
                    const LightProbe::SpaceLight light = probe.InSpace(point);
                    stored = {ToBytes(light.ambient), ToBytes(light.directed),
                              ToAngleByte(std::acos(glm::clamp(light.direction.z, -1.0f, 1.0f))),
                              ToAngleByte(std::atan2(light.direction.y, light.direction.x))};
                }
            }
        }
    }
    return points;
}

} // namespace Content
