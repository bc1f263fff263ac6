// The imaginary box around the viewer on which the sky is drawn, and the cloud layer as it appears on that box.
#include "renderer/tr_shader/sky_box.h"

#include <cmath>

#include "renderer/tr_common/math/vector.h"

std::array<SkyGrid<glm::vec2>, SKY_SIDES> s_cloudTexCoords;

namespace {

// A little more than the square root of 3, the distance of a unit box's corner.
constexpr double FAR_PLANE_PER_BOX_SIZE = 1.75;

constexpr float WORLD_RADIUS = 4096;

// Only directions matter for the clouds, so any box will do.
constexpr float CLOUD_BOX_FAR_PLANE = 1024;

// For x, y and z of each side: 1 takes s, 2 takes t and 3 the box size; a minus negates it.
constexpr int st_to_vec[SKY_SIDES][3] = {{3, -1, 2}, {-3, 1, 2}, {1, 3, 2}, {-1, -3, 2}, {-2, -1, 3}, {2, -1, -3}};

// Where the ray meets the cloud sphere, as angles seen from the world's centre.
glm::vec2 CloudTexCoords(const glm::vec3& ray, float height)
{
    const float horizontal = ray.x * ray.x + ray.y * ray.y;
    const float vertical = ray.z * ray.z;
    const float shell = 2 * WORLD_RADIUS * height + height * height;
    const float root = std::sqrt(vertical * (WORLD_RADIUS * WORLD_RADIUS + shell) + horizontal * shell);
    const float distance = (root - WORLD_RADIUS * ray.z) / (horizontal + vertical);

    const glm::vec3 direction = Normalized(distance * ray + glm::vec3(0, 0, WORLD_RADIUS));
    return {std::acos(direction.x), std::acos(direction.y)};
}

} // namespace

glm::vec3 PickComponents(const glm::vec3& vector, const int (&sources)[3])
{
    const auto pick = [&](int source) { return source < 0 ? -vector[-source - 1] : vector[source - 1]; };
    return {pick(sources[0]), pick(sources[1]), pick(sources[2])};
}

glm::vec3 MakeSkyVec(float s, float t, int side, float zFar)
{
    return PickComponents(glm::vec3(s, t, 1) * static_cast<float>(zFar / FAR_PLANE_PER_BOX_SIZE), st_to_vec[side]);
}

void R_InitCloudTexCoords(float cloudHeight)
{
    for (int side = 0; side < SKY_SIDES; ++side) {
        for (int t = 0; t < SKY_GRID_POINTS; ++t) {
            for (int s = 0; s < SKY_GRID_POINTS; ++s) {
                const glm::vec3 ray = MakeSkyVec(SkyGridCoordinate(s), SkyGridCoordinate(t), side, CLOUD_BOX_FAR_PLANE);
                s_cloudTexCoords[side][t][s] = CloudTexCoords(ray, cloudHeight);
            }
        }
    }
}
