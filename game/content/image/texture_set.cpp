// The images of one material.
#include "content/image/texture_set.h"

#include "content/image/image.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Content {

// Samples the pattern once per pixel and paints up to four images from those samples. They share
// one lookup that wraps at the edges, so slopes, and the relief painted from them, tile as the
// pattern does.
void AddTextureSet(Files& files, const std::string& name, int size, SurfacePattern pattern)
{
    std::vector<Texel> texels;
    for (int i = 0; i < size * size; i++) {
        texels.push_back(pattern((glm::vec2(i % size, i / size) + 0.5f) / static_cast<float>(size)));
    }
    const auto texelAt = [&](glm::vec2 at, int dx = 0, int dy = 0) -> const Texel& {
        // Adding the size keeps the remainder from being negative: left of column 0 in 128 lies (0
        // - 1 + 128) % 128 = 127.
        const glm::ivec2 index = (glm::ivec2(at * static_cast<float>(size)) + glm::ivec2(dx, dy) + size) % size;
        return texels[index.y * size + index.x];
    };
    const auto normalAt = [&](glm::vec2 at) {
        // The two neighbours lie 2 / size apart, in the same unit as the heights, so that is the z
        // that gives the true slope.
        return glm::normalize(glm::vec3(texelAt(at, -1, 0).height - texelAt(at, 1, 0).height,
                                        texelAt(at, 0, -1).height - texelAt(at, 0, 1).height,
                                        2.0f / static_cast<float>(size)));
    };
    const auto add = [&](const char* suffix, auto isNeeded, const std::function<glm::vec4(glm::vec2)>& colorAt) {
        if (std::any_of(texels.begin(), texels.end(), isNeeded)) {
            files[name + suffix + ".png"] = Image::Paint({size, size}, colorAt).Png();
        }
    };

    // A light map knows no direction, so some light from the top left is painted into the colour.
    add(
        "", [](const Texel&) { return true; },
        [&](glm::vec2 at) {
            // A flat texel gets 0.15 + 0.85 = 1 and keeps its colour.
            const float relief = 0.15f + glm::dot(normalAt(at), glm::vec3(-0.2f, -0.4f, 0.85f));
            return glm::vec4(texelAt(at).color * relief, texelAt(at).alpha);
        });
    // Components from -1 to 1 are moved into 0 to 1, so flat ground is (0.5, 0.5, 1).
    add(
        "_normal", [](const Texel& texel) { return texel.height != 0; },
        [&](glm::vec2 at) { return glm::vec4(normalAt(at) * 0.5f + 0.5f, 1); });
    add(
        "_specular", [](const Texel& texel) { return texel.gloss > 0; },
        [&](glm::vec2 at) { return glm::vec4(texelAt(at).gloss); });
    add(
        "_emission", [](const Texel& texel) { return texel.glow != glm::vec3(0); },
        [&](glm::vec2 at) { return glm::vec4(texelAt(at).glow, 1); });
}

} // namespace Content
