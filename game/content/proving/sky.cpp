// The sky of "proving", as a cube map.
#include "content/proving/proving.h"

#include "content/image/image.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace Content {
namespace {

// As OpenGL lays the faces out; the engine looks them up with world directions.
struct CubeFace {
    const char* suffix;
    glm::vec3 forward;
    glm::vec3 right;
    glm::vec3 down;
};

constexpr CubeFace FACES[] = {
    {"px", {1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {"nx", {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {"py", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {"ny", {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {"pz", {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {"nz", {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};

// Haze is 1 along the horizon (z = 0), about 0.18 at z = 0.5 and 0 straight up or down. The glare
// joins a wide glow, from the power of 12, to a tight disc, from the power of 900.
glm::vec3 SkyColor(glm::vec3 direction)
{
    const float haze = std::pow(1 - std::abs(direction.z), 2.5f);
    // Both exponents are even, so without the clamp a second sun would appear opposite the first.
    // PROVING_SUN is about 1.0015 long; left so, the power of 900 would multiply the disc by
    // nearly 4.
    const float towardsSun = std::max(glm::dot(direction, glm::normalize(PROVING_SUN)), 0.0f);
    const float glare = 0.25f * std::pow(towardsSun, 12.0f) + std::pow(towardsSun, 900.0f);
    return glm::mix(glm::vec3(0.20f, 0.42f, 0.80f), glm::vec3(0.76f, 0.85f, 0.94f), haze) +
           glare * glm::vec3(1.0f, 0.9f, 0.7f);
}

} // namespace

Files ProvingSky()
{
    Files files;
    for (const CubeFace& face : FACES) {
        const auto colorAt = [&face](glm::vec2 at) {
            const glm::vec3 look =
                glm::normalize(face.forward + face.right * (2 * at.x - 1) + face.down * (2 * at.y - 1));
            return glm::vec4(SkyColor(look), 1);
        };
        files[std::string("env/proving_") + face.suffix + ".png"] = Image::Paint({256, 256}, colorAt).Png();
    }
    return files;
}

} // namespace Content
