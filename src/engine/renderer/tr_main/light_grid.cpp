// Sampling the world's light grid.
#include "renderer/tr_main/light_grid.h"

#include "renderer/tr_init/cvars.h"
#include "renderer/tr_main/math/vector.h"
#include "renderer/tr_main/tr.h"
#include "renderer/tr_world/world.h"

namespace {

// Blends the eight grid points around a position into ambient light, directed light and a
// direction, and stores the result on entities. CellAround finds the cell and its fractions,
// AddGridPoint adds each usable point by weight, and R_LightForPoint makes up for the points left
// out. R_SetupEntityLighting does this once per entity and falls back to fixed light where there
// is no grid.
constexpr glm::vec3 DEFAULT_AMBIENT(64 / 255.0f, 64 / 255.0f, 96 / 255.0f);
constexpr glm::vec3 DEFAULT_DIRECTED(1, 232 / 255.0f, 224 / 255.0f);
constexpr glm::vec3 DEFAULT_DIRECTION(-1, 1, 1.25f);
constexpr float MINIMUM_LIGHT = 0.125f;

// A smaller sum of weights means that points were left out.
constexpr float COMPLETE_WEIGHT = 0.99f;

// The ambient share at which ambient and directed light both equal the stored colour.
constexpr float EVEN_SHARE = 127.5f;

// A component of a direction is stored as 128 + 127 times its value.
constexpr float DIRECTION_ZERO = 128;
constexpr float DIRECTION_SCALE = 127;

// The eight grid points around a position.
struct GridCell {
    glm::ivec3 first;
    glm::vec3 fraction; // the weight of the second point on each axis
};

// Weighted sums, not averages; the weight tells how much of the cell was counted.
struct GridLight {
    glm::vec3 ambient{0};
    glm::vec3 directed{0};
    glm::vec3 direction{0};
    float weight = 0;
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
    for (int axis = 0; axis < position.length(); ++axis) {
        const int last = world.lightGridBounds[axis] - 1;
        // At or beyond the last point the fraction stays 0, so the neighbour past the border has
        // no weight. At or below 0 both fields stay 0. With points 64 apart, an offset of 96 gives
        // 1.5: first point 1, fraction 0.5.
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
    // Only the upper limits need testing, because CellAround never yields a negative index.
    if (point.x >= bounds.x || point.y >= bounds.y || point.z >= bounds.z) {
        return;
    }
    // x varies fastest, then y, then z. In a 4 by 3 by 2 grid, point (1, 2, 1) is at 1 + 4 * (2 +
    // 3 * 1) = 21.
    const size_t index = point.x + bounds.x * (point.y + static_cast<size_t>(bounds.y) * point.z);
    const glm::vec4 stored = world.lightGridData1[index];

    // Black marks a point inside a wall.
    const glm::vec3 color = glm::vec3(stored) / float{UINT8_MAX};
    if (color == glm::vec3(0)) {
        return;
    }
    const float ambientShare = stored.a / EVEN_SHARE;
    sum.ambient += color * (weight * ambientShare);
    // The two shares always add up to 2: an alpha of 255 is all ambient at twice the colour, and 0
    // is all directed.
    sum.directed += color * (weight * (2 - ambientShare));
    // A byte of 0 would decode to slightly less than -1, hence the lower limit.
    sum.direction +=
        weight * glm::max((glm::vec3(world.lightGridData2[index]) - DIRECTION_ZERO) / DIRECTION_SCALE, -1.0f);
    sum.weight += weight;
}

GridLight R_InterpolateLightGrid(const world_t& world, const GridCell& cell)
{
    GridLight sum;
    for (const int x : {0, 1}) {
        for (const int y : {0, 1}) {
            for (const int z : {0, 1}) {
                // Takes the fraction on axes where the second point is used, and its complement
                // elsewhere. The eight products add up to 1.
                const glm::vec3 weights = glm::mix(1.0f - cell.fraction, cell.fraction, glm::bvec3(x, y, z));
                AddGridPoint(world, cell.first + glm::ivec3(x, y, z), weights.x * weights.y * weights.z, sum);
            }
        }
    }
    return sum;
}

} // namespace

int R_LightForPoint(const glm::vec3& point, glm::vec3& ambient, glm::vec3& directed, glm::vec3& direction)
{
    // The outputs are left untouched in this case, so callers must look at the result or test for
    // a grid first.
    if (!HasLightGrid()) {
        return 0;
    }
    const GridLight light = R_InterpolateLightGrid(*tr.world, CellAround(*tr.world, point));
    // If half the weight was in walls, dividing by 0.5 restores full brightness. With no usable
    // point the divisor is 1, which avoids dividing by zero and leaves the light black.
    const float divisor = light.weight > 0 && light.weight < COMPLETE_WEIGHT ? light.weight : 1;
    ambient = light.ambient / divisor;
    directed = light.directed / divisor;
    // A zero vector cannot be normalised, so light without a direction comes from straight above.
    direction = light.direction == glm::vec3(0) ? glm::vec3(0, 0, 1) : Normalized(light.direction / divisor);

    const float least = r_forceAmbient->value;
    // One channel at or above the minimum is enough to keep the sampled colour.
    if (ambient.r < least && ambient.g < least && ambient.b < least) {
        ambient = glm::vec3(least);
    }
    return 1;
}

void R_SetupEntityLighting(const trRefdef_t& refdef, trRefEntity_t& entity, const glm::vec3* lightOrigin)
{
    // The first call decides: later views reuse its light, even if they pass another origin.
    if (entity.lightingCalculated) {
        return;
    }
    entity.lightingCalculated = true;

    if ((refdef.flags & RDF_NOWORLDMODEL) || !HasLightGrid()) {
        entity.ambientLight = DEFAULT_AMBIENT * tr.identityLight;
        entity.directedLight = DEFAULT_DIRECTED * tr.identityLight;
        entity.lightDir = Normalized(DEFAULT_DIRECTION);
    } else {
        const glm::vec3& ownOrigin = entity.renderFlags & RF_LIGHTING_ORIGIN ? entity.lightingOrigin : entity.origin;
        // The result can be ignored because the grid was tested above. An origin passed by the
        // caller takes precedence over the entity's own.
        R_LightForPoint(lightOrigin ? *lightOrigin : ownOrigin, entity.ambientLight, entity.directedLight,
                        entity.lightDir);
    }
    if (entity.renderFlags & RF_MINLIGHT) {
        entity.ambientLight += MINIMUM_LIGHT * tr.identityLight;
    }
}
