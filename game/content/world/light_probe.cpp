// Direct light with soft shadows, and ambient light that corners darken.
#include "content/world/light_probe.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Content {
namespace {

// Casts rays at the solid brushes of the main model to measure the light that reaches a point.
// OnSurface and InSpace both join two sums: GatherIndirect averages rays over a hemisphere, and
// GatherDirect hands the unblocked samples of the lights and the sun to a callback, which weights
// them. Both rest on Trace, whose result keeps the given limit when nothing is hit. The solid
// brushes are collected once, in the constructor, so those added to the world later cast no
// shadow.
constexpr float FAR_AWAY = 1e5f;
constexpr float SUN_SIZE = 0.015f; // its radius, in radians
constexpr int SOURCE_SAMPLES = 6;
constexpr int AMBIENT_SAMPLES = 40;

// Sample `index` of `count`, spread evenly over the unit disc that lies across `axis`.
glm::vec3 OnDisc(glm::vec3 axis, int index, int count)
{
    constexpr float GOLDEN_ANGLE = 2.3999632f;
    // The axis must be of unit length. Near z, a cross product with z would vanish, so x takes
    // over.
    const glm::vec3 tangent =
        glm::normalize(glm::cross(axis, std::abs(axis.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0)));
    const float angle = static_cast<float>(index) * GOLDEN_ANGLE;
    // The square root gives each sample an equal share of the area: of 6, the first lies at 0.29
    // and the last at 0.96.
    const float radius = std::sqrt((static_cast<float>(index) + 0.5f) / static_cast<float>(count));
    return radius * (tangent * std::cos(angle) + glm::cross(axis, tangent) * std::sin(angle));
}

// The distance at which the ray enters the brush, or `limit`.
float Enter(const Brush& brush, glm::vec3 origin, glm::vec3 direction, glm::vec3 inverse, float limit)
{
    const glm::vec3 toMins = (brush.bounds.mins - origin) * inverse;
    const glm::vec3 toMaxs = (brush.bounds.maxs - origin) * inverse;
    const glm::vec3 nearest = glm::min(toMins, toMaxs);
    const glm::vec3 farthest = glm::max(toMins, toMaxs);
    float enter = std::max({nearest.x, nearest.y, nearest.z, 0.0f});
    float leave = std::min({farthest.x, farthest.y, farthest.z, limit});

    for (const WorldFile::Plane& cut : brush.cuts) {
        const float approach = glm::dot(cut.normal, direction);
        const float crossing = (cut.dist - glm::dot(cut.normal, origin)) / approach;
        // With a negative approach the ray goes in through the cut, otherwise it comes out.
        // signbit also sorts the negative zero of a ray parallel to the cut, so that the infinite
        // crossing rejects the brush if the origin lies outside the cut and changes nothing if it
        // lies inside.
        if (std::signbit(approach)) {
            enter = std::max(enter, crossing);
        } else {
            leave = std::min(leave, crossing);
        }
    }
    return enter < leave ? enter : limit;
}

} // namespace

LightProbe::LightProbe(const World& world) : world(world)
{
    for (const Brush& brush : world.main.brushes) {
        if (const MaterialProperties properties = world.PropertiesOf(brush.material);
            properties.contentFlags & CONTENTS_SOLID) {
            occluders.push_back({brush, properties.isSky});
        }
    }
}

bool LightProbe::IsOpen(glm::vec3 point) const
{
    return std::any_of(world.cells.begin(), world.cells.end(),
                       [&](const Cell& cell) { return cell.box.Contains(point); }) &&
           std::none_of(occluders.begin(), occluders.end(),
                        [&](const Occluder& solid) { return solid.brush.Contains(point); });
}

LightProbe::Hit LightProbe::Trace(glm::vec3 origin, glm::vec3 direction, float limit) const
{
    const glm::vec3 inverse = 1.0f / direction;
    Hit hit{limit};
    for (const Occluder& occluder : occluders) {
        if (const float distance = Enter(occluder.brush, origin, direction, inverse, hit.distance);
            distance < hit.distance) {
            hit = {distance, occluder.isSky};
        }
    }
    return hit;
}

template <typename Receiver>
void LightProbe::GatherDirect(glm::vec3 point, glm::vec3 normal, Receiver receive) const
{
    for (const Light& light : world.lights) {
        const glm::vec3 toLight = light.origin - point;
        // Fades to 0 at the light's range and is squared below: half way there, a quarter of the
        // light is left.
        const float nearness = 1 - glm::length(toLight) / light.range;
        for (int i = 0; nearness > 0 && glm::dot(toLight, normal) >= 0 && i < SOURCE_SAMPLES; i++) {
            const glm::vec3 toSample = toLight + light.size * OnDisc(glm::normalize(toLight), i, SOURCE_SAMPLES);
            const float distance = glm::length(toSample);
            // An unblocked ray returns the limit itself, so the two floats can be compared
            // exactly.
            if (Trace(point, toSample / distance, distance).distance == distance) {
                receive(toSample / distance, light.color * (nearness * nearness / SOURCE_SAMPLES));
            }
        }
    }

    const glm::vec3 towardsSun = glm::normalize(world.daylight.towardsSun);
    for (int i = 0; world.daylight.sun != glm::vec3(0) && glm::dot(towardsSun, normal) >= 0 && i < SOURCE_SAMPLES;
         i++) {
        const glm::vec3 direction = glm::normalize(towardsSun + SUN_SIZE * OnDisc(towardsSun, i, SOURCE_SAMPLES));
        // Sunlight arrives only where the ray's nearest hit is a sky brush.
        if (Trace(point, direction, FAR_AWAY).isSky) {
            receive(direction, world.daylight.sun / float{SOURCE_SAMPLES});
        }
    }
}

glm::vec3 LightProbe::GatherIndirect(glm::vec3 point, glm::vec3 normal) const
{
    // Without corners to darken or sky to add, every ray would bring the plain ambient light, so
    // none is cast.
    if (world.occlusionDistance == 0 && world.daylight.sky == glm::vec3(0)) {
        return world.ambient;
    }
    glm::vec3 sum(0);
    for (int i = 0; i < AMBIENT_SAMPLES; i++) {
        // Lifting a disc's points onto the hemisphere weights the directions by their cosine.
        const glm::vec3 across = OnDisc(normal, i, AMBIENT_SAMPLES);
        const Hit hit = Trace(point, across + normal * std::sqrt(1 - glm::dot(across, across)), FAR_AWAY);
        const float openness = hit.distance < world.occlusionDistance ? hit.distance / world.occlusionDistance : 1;
        sum += hit.isSky ? world.ambient + world.daylight.sky : world.ambient * openness;
    }
    return sum / float{AMBIENT_SAMPLES};
}

glm::vec3 LightProbe::OnSurface(glm::vec3 point, glm::vec3 normal) const
{
    glm::vec3 light = GatherIndirect(point, normal);
    GatherDirect(point, normal, [&](glm::vec3 direction, glm::vec3 color) {
        light += color * std::max(glm::dot(direction, normal), 0.0f);
    });
    return light;
}

LightProbe::SpaceLight LightProbe::InSpace(glm::vec3 point) const
{
    const glm::vec3 up(0, 0, 1);
    // Averages the upper half, which is traced, with plain ambient light for the lower. The tiny
    // upward direction keeps normalize from dividing by zero where no direct light arrives.
    SpaceLight light{(GatherIndirect(point, up) + world.ambient) * 0.5f, glm::vec3(0), up * 1e-4f};
    // A zero normal passes the facing tests in GatherDirect, so light from all sides counts.
    GatherDirect(point, glm::vec3(0), [&](glm::vec3 direction, glm::vec3 color) {
        light.directed += color;
        light.direction += direction * glm::length(color);
    });
    light.direction = glm::normalize(light.direction);
    return light;
}

} // namespace Content
