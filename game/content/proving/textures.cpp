// The surfaces of "proving".
#include "content/proving/proving.h"

#include "content/image/noise.h"
#include "content/image/texture_set.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace Content {
namespace {

using glm::mix;
using glm::smoothstep;
using glm::vec2;
using glm::vec3;

constexpr vec3 CYAN(0.25f, 0.85f, 1.0f);
constexpr vec3 AMBER(1.0f, 0.62f, 0.12f);

// Where a point lies in a grid of blocks.
struct Block {
    float variation; // from 0 to 1, the same all over one block
    vec2 fromEdge;   // in widths of the texture

    // With `bond`, each row is shifted by that part of a block.
    Block(vec2 at, glm::ivec2 count, float bond = 0)
    {
        vec2 position = at * vec2(count);
        // Row 0 stays put, row 1 shifts by the bond, row 2 by twice that. The bond times the row
        // count must be whole, as with 6 rows of 0.5, or the joints would not meet where the
        // texture repeats.
        position.x += bond * std::floor(position.y);
        // A shifted block that runs over the right edge has to match its other half on the left.
        // With 3 columns and a bond of 0.5, x = 0.9 in row 1 gives 2.7 + 0.5 = 3.2, so column 3,
        // which wraps to 0, the column at x = 0.
        variation = Random(glm::ivec2(position) % count);
        // Folds each block about its middle, so that opposite edges read alike: 0 at an edge and
        // half a block at the centre, which is 0.25 for 2 blocks.
        fromEdge = (0.5f - glm::abs(glm::fract(position) - 0.5f)) / vec2(count);
    }

    // 0 in the joints, 1 on the block's face.
    float Face(float joint, float bevel) const
    {
        return smoothstep(joint, joint + bevel, std::min(fromEdge.x, fromEdge.y));
    }

    // 1 on a round stud near each corner.
    float Rivet(float inset, float radius) const
    {
        // The edges run downwards, so the result falls from 1 within 0.3 of the radius to 0 at the
        // radius. As fromEdge is folded, one centre serves all four corners.
        return smoothstep(radius, radius * 0.3f, glm::distance(fromEdge, vec2(inset)));
    }
};

Texel Stone(vec2 at, const Block& block, vec3 dark, vec3 light)
{
    const float mottle = FractalNoise(at, {8, 8}, static_cast<int>(block.variation * 100), 5);
    const float grain = Noise(at, {128, 128});
    const float face = block.Face(0.002f + 0.005f * FractalNoise(at, {24, 24}, 7, 2), 0.008f);
    const vec3 color = mix(dark, light, 0.45f * block.variation + 0.55f * mottle) * (0.93f + 0.14f * grain);
    return {mix(dark * 0.62f, color, face), 0.005f * face + 0.014f * mottle + 0.0008f * grain, 0.25f * face * mottle};
}

Texel Masonry(vec2 at)
{
    return Stone(at, Block(at, {3, 6}, 0.5f), {0.58f, 0.46f, 0.33f}, {0.93f, 0.82f, 0.64f});
}

Texel Paving(vec2 at)
{
    return Stone(at, Block(at, {2, 2}), {0.46f, 0.44f, 0.42f}, {0.80f, 0.77f, 0.71f});
}

Texel Slate(vec2 at)
{
    return Stone(at, Block(at, {2, 4}, 0.5f), {0.33f, 0.37f, 0.41f}, {0.64f, 0.69f, 0.72f});
}

Texel Marble(vec2 at)
{
    // The phase grows by one whole turn across the texture, so the sine repeats at its edges. The
    // square root below keeps the dark colour to a thin line where the sine is near 0: a vein of
    // 0.25 is already half light.
    const float vein = std::abs(std::sin((at.x + at.y + 1.5f * FractalNoise(at, {3, 3}, 3, 5)) * glm::two_pi<float>()));
    // Eight grooves across the width, with sharp ridges at multiples of 1/8, where the sine is 0,
    // and the deepest point midway between them.
    const float flute = std::abs(std::sin(at.x * 8 * glm::pi<float>()));
    return {mix(vec3(0.70f, 0.68f, 0.66f), vec3(0.93f, 0.90f, 0.85f), std::sqrt(vein)), -0.025f * flute, 0.6f};
}

Texel Turf(vec2 at)
{
    const float blades = FractalNoise(at, {48, 48}, 5, 3);
    const vec3 color = mix(vec3(0.22f, 0.36f, 0.12f), vec3(0.50f, 0.58f, 0.22f), FractalNoise(at, {4, 4}, 9));
    return {color * (0.7f + 0.6f * blades), 0.008f * blades};
}

Texel Steel(vec2 at, const Block& block, vec3 color)
{
    const float face = block.Face(0.002f, 0.007f);
    const float rivet = block.Rivet(0.035f, 0.013f);
    const float wear =
        0.8f + 0.1f * block.variation + 0.14f * FractalNoise(at, {4, 4}, 2, 5) + 0.06f * Noise(at, {4, 128});
    return {color * wear * mix(0.35f, 1.0f, face), 0.005f * face + 0.006f * rivet, 0.7f * face};
}

Texel WallPanel(vec2 at)
{
    return Steel(at, Block(at, {1, 2}), {0.76f, 0.78f, 0.80f});
}

Texel FloorPlate(vec2 at)
{
    const Block block(at, {2, 2});
    Texel texel = Steel(at, block, {0.56f, 0.58f, 0.62f});

    // A tread of short ribs, every other one turned.
    const vec2 cell = at * 24.0f;
    const vec2 local = glm::fract(cell) - 0.5f;
    // Alternates like a chessboard. As 24 is even, it also alternates across the texture's edge,
    // from column 23 to column 0.
    const float turn = (static_cast<int>(cell.x) + static_cast<int>(cell.y)) % 2 ? 1 : -1;
    // An ellipse along one diagonal of the cell. With turn = 1, the point (0.1, 0.1) has length
    // 0.2 and gives 1, while (0.1, -0.1) has length 0.5 and gives about 0.06.
    const float rib =
        smoothstep(0.55f, 0.2f, glm::length(vec2(local.x + turn * local.y, 2.5f * (local.x - turn * local.y))));
    // The ribs start 0.05 from a plate's edge, beyond the rivets, which end at 0.035 + 0.013 =
    // 0.048.
    texel.height += 0.003f * rib * block.Face(0.05f, 0.005f);
    return texel;
}

Texel LitPanel(vec2 at)
{
    Texel texel = Steel(at, Block(at, {2, 1}), {0.36f, 0.39f, 0.45f});
    const float offset = std::abs(glm::fract(at.x * 2) - 0.5f);
    const float strip = smoothstep(0.045f, 0.03f, offset) * smoothstep(0.42f, 0.41f, std::abs(at.y - 0.5f));
    texel.height -= 0.006f * strip;
    texel.glow = CYAN * strip;
    return texel;
}

Texel Lamp(vec2 at)
{
    const Block block(at, {1, 1});
    const float pane = block.Face(0.08f, 0.03f);
    return {vec3(mix(0.3f, 0.2f, pane)), 0, 0,
            vec3(1.0f, 0.95f, 0.85f) * pane * (0.8f + 0.2f * block.Face(0.1f, 0.3f))};
}

Texel Door(vec2 at)
{
    Texel texel = Steel(at, Block(at, {2, 3}), {0.50f, 0.53f, 0.58f});
    if (at.y > 0.84f) {
        texel.color = mix(vec3(0.1f), AMBER, smoothstep(0.22f, 0.28f, std::abs(glm::fract((at.x + at.y) * 5) - 0.5f)));
    }
    texel.glow = AMBER * smoothstep(0.016f, 0.008f, std::abs(glm::distance(at, vec2(0.5f)) - 0.11f));
    return texel;
}

Texel Crate(vec2 at)
{
    const float inner = Block(at, {1, 1}).Face(0.11f, 0.01f);
    const float brace = smoothstep(0.085f, 0.07f, std::abs(at.x - at.y));
    const float raised = std::max(1 - inner, brace);
    const Block plank(at, {1, 6});
    // Frame and brace lie over the planks, so the joints between planks must not show through
    // where raised is 1.
    const float gap = std::max(raised, plank.Face(0.002f, 0.008f));
    const float grain = FractalNoise(at, {3, 48}, raised > 0.5f ? 0 : static_cast<int>(plank.variation * 100), 3);
    const vec3 wood = mix(vec3(0.50f, 0.32f, 0.15f), vec3(0.82f, 0.62f, 0.36f), grain);
    return {wood * mix(0.4f, 0.8f + 0.25f * raised, gap), 0.02f * raised + 0.004f * (gap + grain)};
}

Texel Grating(vec2 at)
{
    const float hole = Block(at, {8, 8}).Face(0.008f, 0.01f);
    return {.color = vec3(0.45f, 0.46f, 0.5f), .alpha = 1 - hole};
}

Texel GrassTuft(vec2 at)
{
    Texel texel{.color = mix(vec3(0.62f, 0.74f, 0.30f), vec3(0.18f, 0.34f, 0.10f), at.y), .alpha = 0};
    for (int blade = 0; blade < 14; blade++) {
        const float root = 0.3f + 0.4f * Random({blade, 0});
        // 0 at the root, where at.y is 1, and 1 at the tip, which stands 0.5 to 0.95 of the
        // texture high.
        const float along = (1 - at.y) / (0.5f + 0.45f * Random({blade, 1}));
        // The blade leans outwards with the square of its height. Roots lie from 0.3 to 0.7, so
        // the tips stay between 0.04 and 0.96 and the texture's sides cut none off.
        const float middle = root + (root - 0.5f) * 1.3f * along * along;
        texel.alpha += along < 1 && std::abs(at.x - middle) < 0.03f * (1 - along) ? 1 : 0;
    }
    return texel;
}

Texel Banner(vec2 at)
{
    const vec2 fromCenter = glm::abs(at - vec2(0.5f, 0.4f)) * vec2(1, 1.6f);
    const float emblem = smoothstep(0.05f, 0.04f, std::abs(fromCenter.x + fromCenter.y - 0.24f));
    const float hem = smoothstep(0.42f, 0.43f, fromCenter.x);
    const vec3 cloth = mix(vec3(0.62f, 0.10f, 0.10f), vec3(0.95f, 0.76f, 0.30f), std::max(emblem, hem));
    // The lower edge is notched: the cloth ends at y = 0.85 in the middle and at y = 1 on both
    // sides.
    return {.color = cloth * (0.9f + 0.15f * Noise(at, {64, 64})),
            .alpha = at.y < 0.85f + 0.3f * fromCenter.x ? 1.0f : 0.0f};
}

Texel Energy(vec2 at)
{
    return {CYAN * std::pow(FractalNoise(at, {24, 2}, 4, 3), 3.0f) * 1.6f};
}

Texel Crystal(vec2 at)
{
    const float depth = FractalNoise(at, {4, 4}, 6);
    return {.color = mix(vec3(0.35f, 0.2f, 0.6f), vec3(0.75f, 0.6f, 1.0f), depth),
            .glow = vec3(0.35f, 0.15f, 0.6f) * depth};
}

Texel Clouds(vec2 at)
{
    // Noise up to 0.5 gives no cover, and so a fully transparent gap between the clouds.
    const float cover = smoothstep(0.5f, 0.8f, FractalNoise(at, {4, 4}, 11, 6));
    return {.color = mix(vec3(1), vec3(0.85f, 0.87f, 0.92f), cover), .alpha = 0.9f * cover};
}

Texel Ripples(vec2 at)
{
    const float wave = FractalNoise(at, {6, 6}, 13, 3);
    return {mix(vec3(0.10f, 0.32f, 0.42f), vec3(0.25f, 0.58f, 0.66f), wave), 0.06f * wave};
}

struct Texture {
    const char* name;
    int size;
    SurfacePattern pattern;
};

constexpr Texture TEXTURES[] = {
    {"banner", 256, Banner},   {"clouds", 512, Clouds},      {"crate", 256, Crate},      {"crystal", 64, Crystal},
    {"door", 256, Door},       {"energy", 128, Energy},      {"grass", 256, GrassTuft},  {"grating", 256, Grating},
    {"lamp", 64, Lamp},        {"lit_panel", 256, LitPanel}, {"marble", 256, Marble},    {"masonry", 512, Masonry},
    {"panel", 256, WallPanel}, {"paving", 512, Paving},      {"plate", 512, FloorPlate}, {"ripples", 128, Ripples},
    {"slate", 512, Slate},     {"turf", 256, Turf},
};

} // namespace

Files ProvingTextures()
{
    Files files;
    for (const Texture& texture : TEXTURES) {
        AddTextureSet(files, std::string("textures/proving/") + texture.name, texture.size, texture.pattern);
    }
    return files;
}

} // namespace Content
