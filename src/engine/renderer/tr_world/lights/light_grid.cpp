// Sampling the world's light grid.
#include "renderer/tr_world/lights/light_grid.h"

#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_world/world.h"

namespace {

// Works out the ambient light, directed light and light direction at a position by blending the
// eight grid points around it. CellAround turns the position into a first point and fractions,
// R_InterpolateLightGrid weighs the points, and AddGridPoint adds up those that count.
// R_LightForPoint then scales the sum back up where points were left out. R_SetupEntityLighting
// stores the result in an entity, or fixed values when there is no grid to read.
constexpr glm::vec3 DEFAULT_AMBIENT(64 / 255.0f, 64 / 255.0f, 96 / 255.0f);
constexpr glm::vec3 DEFAULT_DIRECTED(1, 232 / 255.0f, 224 / 255.0f);
constexpr glm::vec3 DEFAULT_DIRECTION(-1, 1, 1.25f);
constexpr float MINIMUM_LIGHT = 0.125f;

// A smaller sum of weights means that points were left out.
constexpr float COMPLETE_WEIGHT = 0.99f;

// The ambient share at which ambient and directed light both equal the stored colour.
constexpr float EVEN_SHARE = 127.5f;

// The eight grid points around a position.
struct GridCell {
    glm::ivec3 first;
    glm::vec3 fraction; // the weight of the second point on each axis
};

bool HasLightGrid()
{
    return tr.world && !tr.world->lightGridData1.empty() && !tr.world->lightGridData2.empty();
}

// A position outside the grid is moved to its border.
GridCell CellAround(const world_t& world, const glm::vec3& point)
{
    const glm::vec3 position = (point - world.lightGridOrigin) * world.lightGridInverseSize;
    GridCell cell{};
    // The fraction stays 0 on an axis where the position is clamped. With 5 points, 2.25 gives
    // first 2 and fraction 0.25, while 6 gives first 4 and fraction 0.
    for (int axis = 0; axis < position.length(); ++axis) {
        const int last = world.lightGridBounds[axis] - 1;
        if (position[axis] >= static_cast<float>(last)) {
            cell.first[axis] = last;
        } else if (position[axis] > 0) {
            cell.first[axis] = static_cast<int>(position[axis]);
            cell.fraction[axis] = position[axis] - static_cast<float>(cell.first[axis]);
        }
    }
    return cell;
}

void AddGridPoint(const world_t& world, const glm::ivec3& point, float weight, GridLight& sum)
{
    const glm::ivec3& bounds = world.lightGridBounds;
    // On the far border the second point lies outside the grid, and the index below would land in
    // another row or past the end of the data.
    if (glm::clamp(point, glm::ivec3(0), bounds - 1) != point) {
        return;
    }
    // x runs fastest, then y, then z: with bounds (4, 3, 2), point (1, 2, 1) is at 1 + 4 * (2 + 3
    // * 1) = 21.
    const size_t index = point.x + bounds.x * (point.y + static_cast<size_t>(bounds.y) * point.z);
    const glm::vec4 stored = world.lightGridData1[index];

    // Black marks a point inside a wall.
    const glm::vec3 color = glm::vec3(stored) / float{UINT8_MAX};
    if (color == glm::vec3(0)) {
        return;
    }
    // Alpha runs from 0 to 255 and the share from 0 to 2. An alpha of 51 gives 0.4 times the
    // colour as ambient and 1.6 times as directed light.
    const float ambientShare = stored.a / EVEN_SHARE;
    sum.ambient += color * (weight * ambientShare);
    sum.directed += color * (weight * (2 - ambientShare));
    // Byte 255 gives 1 and byte 1 gives -1; byte 0 would fall just below -1, so it is clamped.
    sum.direction +=
        weight * glm::max((glm::vec3(world.lightGridData2[index]) - GRID_DIRECTION_ZERO) / GRID_DIRECTION_SCALE, -1.0f);
    sum.weight += weight;
}

} // namespace

GridLight R_InterpolateLightGrid(const world_t& world, const glm::ivec3& from, std::span<const glm::vec3> weights)
{
    GridLight sum;
    for (size_t x = 0; x < weights.size(); x++) {
        for (size_t y = 0; y < weights.size(); y++) {
            for (size_t z = 0; z < weights.size(); z++) {
                AddGridPoint(world, from + glm::ivec3(x, y, z), weights[x].x * weights[y].y * weights[z].z, sum);
            }
        }
    }
    return sum;
}

int R_LightForPoint(const glm::vec3& point, glm::vec3& ambient, glm::vec3& directed, glm::vec3& direction)
{
    if (!HasLightGrid()) {
        return 0;
    }
    const GridCell cell = CellAround(*tr.world, point);
    const GridLight light =
        R_InterpolateLightGrid(*tr.world, cell.first, std::array{1.0f - cell.fraction, cell.fraction});
    // If a point of weight 0.25 was left out, dividing by the remaining 0.75 restores full
    // brightness. When no point counted, the sums are 0 and the divisor 1 avoids dividing by 0.
    const float divisor = light.weight > 0 && light.weight < COMPLETE_WEIGHT ? light.weight : 1;
    ambient = light.ambient / divisor;
    directed = light.directed / divisor;
    direction = light.direction == glm::vec3(0) ? glm::vec3(0, 0, 1) : Normalized(light.direction / divisor);

    const float least = r_forceAmbient->value;
    // The floor applies only when all three channels are below it, so a dim but strongly tinted
    // light keeps its colour.
    if (ambient.r < least && ambient.g < least && ambient.b < least) {
        ambient = glm::vec3(least);
    }
    return 1;
}

void R_SetupEntityLighting(const trRefdef_t& refdef, trRefEntity_t& entity, const glm::vec3* lightOrigin)
{
    if (entity.lightingCalculated) {
        return;
    }
    // Later calls return early, even with another lightOrigin, until the flag is cleared.
    entity.lightingCalculated = true;

    if ((refdef.flags & RDF_NOWORLDMODEL) || !HasLightGrid()) {
        entity.ambientLight = DEFAULT_AMBIENT * tr.identityLight;
        entity.directedLight = DEFAULT_DIRECTED * tr.identityLight;
        entity.lightDir = Normalized(DEFAULT_DIRECTION);
    } else {
        const glm::vec3& ownOrigin = entity.renderFlags & RF_LIGHTING_ORIGIN ? entity.lightingOrigin : entity.origin;
        R_LightForPoint(lightOrigin ? *lightOrigin : ownOrigin, entity.ambientLight, entity.directedLight,
                        entity.lightDir);
    }
    if (entity.renderFlags & RF_MINLIGHT) {
        entity.ambientLight += MINIMUM_LIGHT * tr.identityLight;
    }
}
