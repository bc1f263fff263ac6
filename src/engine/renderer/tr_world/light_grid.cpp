// Packs the light grid into two arrays that the GPU programs and the entity lighting both read.
#include "renderer/tr_world/lights/light_grid.h"

#include "core/log/log.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/color_shift.h"
#include "renderer/tr_image/upload.h"
#include "renderer/tr_world/load_steps.h"
#include "renderer/tr_world/records.h"

#include <glm/gtc/type_ptr.hpp>

#include <cmath>

using WorldFile::LightGridPoint;

namespace {

constexpr float FULL_BYTE = 255;
// Angles are stored in a byte whose 255 is the full turn, so a step is about 1.41 degrees and 64
// stands for about 90.4.
constexpr float DEGREES_PER_STEP = 360 / FULL_BYTE;

// One dim point, lit from above, stands in for a grid that does not fit the world.
constexpr float DEFAULT_CELL_SIZE = 100000;
// Laid out as StorePoint writes it: the mean colour, then the ambient share, here 128 of 255 or
// about half.
constexpr glm::u8vec4 DEFAULT_LIGHT(64, 64, 64, 128);
constexpr glm::u8vec4 DEFAULT_DIRECTION(128, 128, 255, 0);

// Of the point before, the point itself and the point after.
constexpr glm::vec3 FILL_WEIGHTS[] = {glm::vec3(0.25f), glm::vec3(0.5f), glm::vec3(0.25f)};

uint8_t NearestByte(float value)
{
    // The clamp comes before the cast, because converting a float that is out of a byte's range is
    // undefined in C++.
    return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0f, FULL_BYTE));
}

// The colours are on a scale of 0 to 255. Only their mean is stored, so they share one hue afterwards.
void StorePoint(world_t& world, size_t index, const glm::vec3& ambient, const glm::vec3& directed,
                const glm::vec3& direction)
{
    for (int i = 0; i < 3; i++) {
        world.lightGridData1[index][i] = NearestByte((ambient[i] + directed[i]) / 2);
        world.lightGridData2[index][i] =
            NearestByte(GRID_DIRECTION_ZERO + std::nearbyint(GRID_DIRECTION_SCALE * direction[i]));
    }
    // Alpha keeps how much of the light is ambient. Ambient (60, 60, 60) and directed (20, 20, 20)
    // store the mean 40 and a share of 60 / 80, which is 191 as a byte. A black point gets 0
    // instead of a division by zero.
    const float total = VectorLength(ambient) + VectorLength(directed);
    world.lightGridData1[index].a = total > 0 ? NearestByte(VectorLength(ambient) / total * FULL_BYTE) : 0;
}

glm::vec3 Shifted(const std::array<uint8_t, 3>& color)
{
    return R_ColorShiftLighting({color[0], color[1], color[2]});
}

glm::vec3 DirectionOf(const LightGridPoint& point)
{
    // The polar angle is measured from the z axis: 0 gives (0, 0, 1) whatever the azimuth. The
    // result has length 1.
    const double polar = DegreesToRadians(point.polar * DEGREES_PER_STEP);
    const double azimuth = DegreesToRadians(point.azimuth * DEGREES_PER_STEP);
    return {std::cos(azimuth) * std::sin(polar), std::sin(azimuth) * std::sin(polar), std::cos(polar)};
}

// Points inside walls are black, and would darken whatever is sampled beside them. A point that has been filled
// counts as lit for the later ones.
void FillBlackPoints(world_t& world)
{
    const glm::ivec3 bounds = world.lightGridBounds;
    for (int index = 0; index < std::ssize(world.lightGridData1); index++) {
        if (glm::u8vec3(world.lightGridData1[index]) != glm::u8vec3(0)) {
            continue;
        }
        // x runs fastest, then y, then z. With bounds (4, 3, 2), index 17 is the point (1, 1, 1),
        // as 1 + 1 * 4 + 1 * 12 = 17.
        const glm::ivec3 point(index % bounds.x, index / bounds.x % bounds.y, index / bounds.x / bounds.y);
        // Starting one point lower on each axis, the three weights cover the neighbours on both
        // sides. At the rim this asks for points outside the grid.
        const GridLight sum = R_InterpolateLightGrid(world, point - 1, FILL_WEIGHTS);
        // Without any weight there is nothing to fill from, and the point stays black. Otherwise
        // the sums are divided by the weight, and the colours are brought to the scale of 255 that
        // StorePoint takes.
        if (sum.weight > 0) {
            StorePoint(world, index, sum.ambient / sum.weight * FULL_BYTE, sum.directed / sum.weight * FULL_BYTE,
                       sum.direction / sum.weight);
        }
    }
}

// `firstPoint` is in cells from the world's origin.
void LayOutGrid(world_t& world, const glm::vec3& cellSize, const glm::vec3& firstPoint, const glm::ivec3& bounds)
{
    world.lightGridSize = cellSize;
    world.lightGridInverseSize = 1.0f / cellSize;
    world.lightGridOrigin = cellSize * firstPoint;
    world.lightGridBounds = bounds;
    // Texel centres lie half a texel inside the texture, so it begins half a cell before the first
    // point. With cells of 64, a first point of -2 and 4 points, the origin is -160 and the scale
    // 1 / 256; the first point at -128 maps to 32 / 256 = 0.125, the centre of the first of 4
    // texels.
    world.lightGridTextureOrigin = (firstPoint - 0.5f) * cellSize;
    world.lightGridTextureScale = world.lightGridInverseSize / glm::vec3(bounds);

    const size_t count = bounds.x * bounds.y * bounds.z;
    // One allocation serves both arrays; the second begins where the first ends.
    const std::span<glm::u8vec4> both = R_HunkArray<glm::u8vec4>(2 * count);
    world.lightGridData1 = both.first(count);
    world.lightGridData2 = both.last(count);
}

void CreateTextures(const world_t& world, filterType_t filter)
{
    const auto create = [&](std::string_view name, std::span<const glm::u8vec4> points) {
        const glm::ivec3& size = world.lightGridBounds;
        return R_Create3DImage(name, glm::value_ptr(points[0]), size.x, size.y, size.z,
                               {IMGBIT_NOPICMIP | IMGBIT_COLORGRADE, filter, WRAP_EDGECLAMP});
    };
    tr.lightGrid1Image = create("<lightGrid1>", world.lightGridData1);
    tr.lightGrid2Image = create("<lightGrid2>", world.lightGridData2);
}

void UseDefaultGrid(world_t& world)
{
    // This also replaces the cell size that the world came with, so that the size, the bounds and
    // the data agree again.
    LayOutGrid(world, glm::vec3(DEFAULT_CELL_SIZE), glm::vec3(0), glm::ivec3(1));
    world.lightGridData1[0] = DEFAULT_LIGHT;
    world.lightGridData2[0] = DEFAULT_DIRECTION;
    CreateTextures(world, FILTER_MIPMAPPED);
}

// Written so that a NaN anywhere fails.
bool FitsLump(const glm::vec3& cellSize, const glm::dvec3& bounds, size_t lumpBytes)
{
    for (int axis = 0; axis < 3; axis++) {
        if (!(std::isfinite(cellSize[axis]) && cellSize[axis] > 0 && bounds[axis] >= 1)) {
            return false;
        }
    }
    // The product is taken in doubles, since huge bounds would overflow an integer and might then
    // match the lump by chance.
    return bounds.x * bounds.y * bounds.z * sizeof(LightGridPoint) == static_cast<double>(lumpBytes);
}

void LogWholeNumbers(std::string_view format, const glm::vec3& numbers)
{
    // Casting a NaN or a float beyond the range of int is undefined. Both fail the comparison and
    // are logged as 0, which matters because these numbers are logged before FitsLump has checked
    // them.
    const auto whole = [](float value) { return std::abs(value) < float(INT32_MAX) ? static_cast<int>(value) : 0; };
    Log::Debug(format, whole(numbers.x), whole(numbers.y), whole(numbers.z));
}

} // namespace

void R_LoadLightGrid(const WorldFile::Reader& file, world_t& world)
{
    Log::Debug("...loading light grid");
    const glm::vec3 cellSize = world.lightGridSize;
    // Only grid points inside the world count. With cells of 64 and a world from -100 to 200, the
    // first is ceil(-1.56) = -1 and the last floor(3.13) = 3, which makes 1 + 1 + 3 = 5 points
    // from -64 to 192.
    const glm::vec3 firstPoint = glm::ceil(world.models[0].bounds.mins * (1.0f / cellSize));
    const glm::vec3 lastPoint = glm::floor(world.models[0].bounds.maxs * (1.0f / cellSize));
    const glm::vec3 bounds = 1.0f - firstPoint + lastPoint;
    LogWholeNumbers("grid size (%i %i %i)", cellSize);
    LogWholeNumbers("grid bounds (%i %i %i)", bounds);

    if (!FitsLump(cellSize, bounds, file.Bytes(WorldFile::LUMP_LIGHT_GRID).size())) {
        Log::Warn("light grid mismatch, default light grid used\n");
        UseDefaultGrid(world);
        return;
    }

    // FitsLump has passed, so the bounds are at least 1 and their product is the number of records
    // in the lump. The loop below therefore stays within the arrays.
    LayOutGrid(world, cellSize, firstPoint, bounds);
    const std::vector<LightGridPoint> points = file.Records<LightGridPoint>(WorldFile::LUMP_LIGHT_GRID);
    for (size_t i = 0; i < points.size(); i++) {
        StorePoint(world, i, Shifted(points[i].ambient), Shifted(points[i].directed), DirectionOf(points[i]));
    }
    // Filling reads neighbours on all sides, so it waits until every point is stored, and it
    // precedes the textures so that they show the filled points.
    FillBlackPoints(world);
    CreateTextures(world, FILTER_LINEAR);
    Log::Debug("%i light grid points created", points.size());
}
