// Computes the fixed textures and allocates the render targets.
#include "renderer/tr_image/builtins.h"

#include "core/text/format.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/scene/shadow_mode.h"
#include "renderer/tr_common/shares/buffer_globals.h"
#include "renderer/tr_image/upload.h"

#include <glm/ext/vector_uint4_sized.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

using Texel = glm::u8vec4;

constexpr Texel WHITE(255);
// All four channels are 0, so images made from it have no alpha either.
constexpr Texel TRANSPARENT_BLACK(0);

constexpr int SOLID_SIDE = 8;
constexpr int PATTERN_SIDE = 128;
constexpr int CUBE_SIDE = 32;
constexpr int FOG_DISTANCE_STEPS = 256;
constexpr int FOG_DEPTH_STEPS = 32;
constexpr int SMALL_TARGET_SIDE = 64;
constexpr int DEPTH_TILE_SIDE = 4; // pixels under a texel of the first reduction of the depth buffer

// As many float texels as the light buffer has bytes for.
constexpr int LIGHT_IMAGE_WIDTH = 64;
constexpr int LIGHT_IMAGE_HEIGHT = LIGHT_BUFFER_SIZE / sizeof(glm::vec4) / LIGHT_IMAGE_WIDTH;

// Every image made here takes its parameters from this function, so IMGBIT_NOPICMIP is set on all
// of them, whatever bits a caller adds.
constexpr imageParams_t Params(filterType_t filter, wrapKind_t wrap, int bits = 0)
{
    return {.bits = IMGBIT_NOPICMIP | bits, .filterType = filter, .wrapType = wrap};
}

const uint8_t* BytesOf(const std::vector<Texel>& texels)
{
    // Four bytes a texel in the order red, green, blue, alpha. The pointer lives only as long as
    // the vector, so a temporary may be passed only within the expression that uses it.
    return reinterpret_cast<const uint8_t*>(texels.data());
}

// Calls texelAt row by row, with x running fastest, which is the order in which the upload expects
// the texels. The function gets nothing but its position, so it must know the size of its image
// from the constants.
std::vector<Texel> Generate(int width, int height, Texel (*texelAt)(int x, int y))
{
    std::vector<Texel> texels;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            texels.push_back(texelAt(x, y));
        }
    }
    return texels;
}

// The default size is the one that DefaultTexel, QuadraticTexel and AttenuationTexel compute with.
// FogTexel assumes another, so its caller has to pass that.
image_t* CreatePattern(const char* name, Texel (*texelAt)(int x, int y), const imageParams_t& params,
                       int width = PATTERN_SIDE, int height = PATTERN_SIDE)
{
    // The temporary texels last until R_CreateImage has returned.
    return R_CreateImage(name, BytesOf(Generate(width, height, texelAt)), width, height, params);
}

image_t* CreateSolid(const char* name, Texel color, const imageParams_t& params = Params(FILTER_LINEAR, WRAP_REPEAT))
{
    return R_CreateImage(name, BytesOf(std::vector(SOLID_SIDE * SOLID_SIDE, color)), SOLID_SIDE, SOLID_SIDE, params);
}

image_t* CreateSolidCube(const char* name, Texel color)
{
    const std::vector face(CUBE_SIDE * CUBE_SIDE, color);
    // All six entries point to the same face, which therefore has to outlive the call below.
    const std::vector faces(CUBE_FACES, BytesOf(face));
    return R_CreateCubeImage(name, faces, CUBE_SIDE, CUBE_SIDE, Params(FILTER_LINEAR, WRAP_EDGECLAMP));
}

// The null pixels leave the contents undefined until something is rendered into the image.
image_t* CreateTarget(std::string_view name, glm::ivec2 size, const imageParams_t& params)
{
    return R_CreateImage(name, nullptr, size.x, size.y, params);
}

// Dark with a white frame, so that a missing texture still shows how it is mapped.
Texel DefaultTexel(int x, int y)
{
    // The single argument fills alpha as well, so the inside has an alpha of 32.
    constexpr Texel INSIDE(32);
    const bool onFrame = std::min(x, y) == 0 || std::max(x, y) == PATTERN_SIDE - 1;
    return onFrame ? WHITE : INSIDE;
}

// Falls off with the square of the distance from the nearer of the two middle columns.
Texel QuadraticTexel(int x, int)
{
    constexpr float HALF_TEXEL = 1.0f / PATTERN_SIDE;
    // x / 64 runs from 0 to just under 2, and the middle lies half a texel below 1, between
    // columns 63 and 64. Both are thus exactly HALF_TEXEL away from it.
    const float distance = std::abs(x / (PATTERN_SIDE / 2.0f) - (1.0f - HALF_TEXEL));
    // With u = distance - HALF_TEXEL this is 255 * (1 - u)², multiplied out. Columns 63 and 64
    // have u = 0 and give 255, column 31 has u = 0.5 and gives 63, and column 0 gives 0.
    const float value = (distance - (2.0f + HALF_TEXEL)) * (distance - HALF_TEXEL) * 255.0f + 255.0f;
    return Texel(std::clamp(static_cast<int>(value), 0, 255));
}

Texel RandomNormalTexel(int, int)
{
    constexpr int RANDOM_MASK = 0x7FFF;
    // rand() is only guaranteed to reach 32767, so the mask gives the same 15 bits on every
    // platform. The fraction runs from 0 to 1, both included.
    const float fraction = static_cast<float>(std::rand() & RANDOM_MASK) / RANDOM_MASK;
    const float angle = 2.0f * std::numbers::pi_v<float> * fraction;
    // One fraction drives both the angle and the height, so the normals lie on a spiral. z is
    // never negative, hence none of them points into the surface.
    const glm::vec3 normal = Normalized({std::cos(angle), std::sin(angle), fraction});
    // Packs -1 to 1 into 1 to 255, with 128 for zero. The fraction 0 gives the normal (1, 0, 0)
    // and so the colour (255, 128, 128).
    return {glm::ivec3(127.0f * normal + 128.0f), 255};
}

// x is the distance travelled through the fog, y the depth below its surface. The first row lies outside the fog.
Texel FogTexel(int x, int y)
{
    constexpr float FULL_DEPTH_SCALE = 8.0f;
    constexpr float DEPTH_SLOPE = 8.533334f;    // the full scale, spread over the 30 rows between the outer two
    constexpr float DEPTH_OFFSET = 0.26666668f; // one row of that slope
    if (y == 0) {
        return {255, 255, 255, 0};
    }
    const float depth = (y + 0.5f) / FOG_DEPTH_STEPS;
    // Row 1 gives 1.5 / 32 * 8.533334 - 0.2666667, about 0.133, and each further row adds
    // 0.2666667. Row 30 reaches about 7.87, and the last row is set to the full 8.
    const float scale = y == FOG_DEPTH_STEPS - 1 ? FULL_DEPTH_SCALE : depth * DEPTH_SLOPE - DEPTH_OFFSET;
    // Capped at 1, which also keeps the table index below within FOG_TABLE_SIZE - 1. In the last
    // row, column 16 gives 16 / 256 * 8 = 0.5, and everything from column 32 on is fully fogged.
    const float thickness = std::min(static_cast<float>(x) / FOG_DISTANCE_STEPS * scale, 1.0f);
    // Reads tr.fogTable, so the table has to be filled before the images are created.
    return {255, 255, 255, static_cast<int>(255 * tr.fogTable[static_cast<int>(thickness * (FOG_TABLE_SIZE - 1))])};
}

Texel AttenuationTexel(int x, int y)
{
    constexpr float INTENSITY = 1000.0f;
    constexpr int CUTOFF = 75;
    // The centre lies between texels at 63.5, so no offset is zero and the division below is
    // always defined.
    const glm::vec2 offset = (PATTERN_SIDE - 1) / 2.0f - glm::vec2(x, y);
    // The four middle texels have a squared distance of 0.5, which gives 2000 and is capped to
    // 255.
    const int value = std::min(static_cast<int>(INTENSITY / glm::dot(offset, offset)), 255);
    // Values under the cutoff become black, which ends the light in a sharp edge. An offset of
    // (2.5, 2.5) gives 1000 / 12.5 = 80 and stays; (3.5, 1.5) gives 68 and turns to 0.
    return {glm::ivec3(value < CUTOFF ? 0 : value), 255};
}

// The rows of all layers follow one another; each slot starts as the identity.
Texel ColorGradeTexel(int x, int row)
{
    constexpr int STEP = 255 / (COLOR_GRADE_SIDE - 1);
    // Red follows x, green the row within a layer, and blue the layer within a slot. The last
    // remainder starts blue again at 0 for each slot. With a side of 16, the step would be 17 and
    // the last entry 255.
    return {glm::ivec3(x, row % COLOR_GRADE_SIDE, row / COLOR_GRADE_SIDE % COLOR_GRADE_SIDE) * STEP, 255};
}

void CreateFixedImages()
{
    tr.defaultImage = CreatePattern("_default", DefaultTexel, Params(FILTER_MIPMAPPED, WRAP_REPEAT));
    tr.whiteImage = CreateSolid("_white", WHITE);
    tr.blackImage = CreateSolid("_black", TRANSPARENT_BLACK);
    tr.redImage = CreateSolid("_red", {255, 0, 0, 255});
    tr.greenImage = CreateSolid("_green", {0, 255, 0, 255});
    tr.blueImage = CreateSolid("_blue", {0, 0, 255, 255});
    // The colour is the packed form of a normal that points straight out of the surface, (0, 0,
    // 1).
    tr.flatImage = CreateSolid("_flat", {128, 128, 255, 255}, Params(FILTER_LINEAR, WRAP_REPEAT, IMGBIT_NORMALMAP));
    tr.quadraticImage = CreatePattern("_quadratic", QuadraticTexel, Params(FILTER_LINEAR, WRAP_CLAMP));
    tr.randomNormalsImage = CreatePattern("_randomNormals", RandomNormalTexel, Params(FILTER_MIPMAPPED, WRAP_REPEAT));
    tr.fogImage =
        CreatePattern("_fog", FogTexel, Params(FILTER_MIPMAPPED, WRAP_CLAMP), FOG_DISTANCE_STEPS, FOG_DEPTH_STEPS);
    tr.noFalloffImage = CreateSolid("_noFalloff", WHITE, Params(FILTER_MIPMAPPED, WRAP_EDGECLAMP));
    tr.attenuationXYImage = CreatePattern("_attenuationXY", AttenuationTexel, Params(FILTER_MIPMAPPED, WRAP_CLAMP));
}

void CreateLightTileTargets(glm::ivec2 window)
{
    // Both divisions round up, so that a partly covered tile at the right or lower edge still gets
    // a texel: a width of 1366 needs (1366 + 3) / 4 = 342 depth tiles.
    const glm::ivec2 depthTiles = (window + DEPTH_TILE_SIDE - 1) / DEPTH_TILE_SIDE;
    const glm::ivec2 lightTiles = (window + LIGHT_TILE_SIDE - 1) / LIGHT_TILE_SIDE;
    constexpr imageParams_t FLOATS = Params(FILTER_NEAREST, WRAP_CLAMP, IMGBIT_RGBA32F);

    tr.depthtile1RenderImage =
        CreateTarget("_depthtile1Render", depthTiles, Params(FILTER_NEAREST, WRAP_ONECLAMP, IMGBIT_RGBA32F));
    // This second reduction already has the size of the light tiles, with one texel for each.
    tr.depthtile2RenderImage = CreateTarget("_depthtile2Render", lightTiles, FLOATS);
    tr.lighttileRenderImage =
        R_Create3DImage("_lighttileRender", nullptr, lightTiles.x, lightTiles.y, LIGHT_TILE_LAYERS,
                        Params(FILTER_NEAREST, WRAP_CLAMP, glConfig2.integerTextures ? IMGBIT_RGBA32UI : 0));
    // The lights need a texture only where there are no uniform buffers to hold them.
    if (!glConfig2.uniformBuffers) {
        tr.dlightImage = CreateTarget("_dlightImage", {LIGHT_IMAGE_WIDTH, LIGHT_IMAGE_HEIGHT}, FLOATS);
    }
}

void CreateViewTargets()
{
    const glm::ivec2 window(glConfig.windowWidth, glConfig.windowHeight);
    // Rounds down, unlike the tile counts: 1366 gives 341.
    const glm::ivec2 quarter = window / 4;
    constexpr imageParams_t SMOOTH = Params(FILTER_MIPMAPPED, WRAP_CLAMP);
    constexpr imageParams_t EXACT = Params(FILTER_NEAREST, WRAP_CLAMP);

    tr.contrastRenderImage = CreateTarget("_contrastRenderFBO", quarter, SMOOTH);
    for (size_t i = 0; i < tr.bloomRenderImage.size(); i++) {
        tr.bloomRenderImage[i] = CreateTarget(Str::Format("_bloomRenderFBO%d", i), quarter, SMOOTH);
    }
    for (size_t i = 0; i < tr.currentRenderImage.size(); i++) {
        tr.currentRenderImage[i] = CreateTarget(Str::Format("_currentRender[%d]", i), window, EXACT);
    }
    tr.currentDepthImage =
        CreateTarget("_currentDepth", window, Params(FILTER_NEAREST, WRAP_CLAMP, IMGBIT_DEPTH24_STENCIL8));
    CreateLightTileTargets(window);
    tr.portalRenderImage = CreateTarget("_portalRender", window, EXACT);
    tr.downScaleQuarterImage = CreateTarget("_downScaleFBOImage_quarter", quarter, EXACT);
    tr.downScale64Image = CreateTarget("_downScaleFBOImage_64x64", glm::ivec2(SMALL_TARGET_SIDE), EXACT);
}

// One component for ESM and two for VSM, at the precision that the mode names. EVSM32 needs four,
// or one when r_evsmPostProcess is on. Any other mode gets four half floats.
int ShadowMapBits()
{
    switch (r_shadows->integer) {
    case SHADOWING_ESM16:
        return IMGBIT_ONECOMP16F;
    case SHADOWING_ESM32:
        return IMGBIT_ONECOMP32F;
    case SHADOWING_VSM16:
        return IMGBIT_TWOCOMP16F;
    case SHADOWING_VSM32:
        return IMGBIT_TWOCOMP32F;
    case SHADOWING_EVSM32:
        return r_evsmPostProcess->integer ? IMGBIT_ONECOMP32F : IMGBIT_RGBA32F;
    default:
        return IMGBIT_RGBA16F;
    }
}

void CreateShadowMaps()
{
    const filterType_t filter = r_shadowMapLinearFilter->integer ? FILTER_LINEAR : FILTER_NEAREST;
    const imageParams_t flat = Params(filter, WRAP_ONECLAMP, ShadowMapBits());
    const imageParams_t cube = Params(filter, WRAP_EDGECLAMP, ShadowMapBits());
    // Relies on the order of the shadow modes: those from SHADOWING_VSM16 upwards qualify for the
    // soft shadow pass.
    const bool blurred = r_softShadowsPP->integer && r_shadows->integer >= SHADOWING_VSM16;
    // The images past SHADOW_MAP_LEVELS exist only for blurring. The loops take sizes modulo the
    // level count, so image SHADOW_MAP_LEVELS is as large as image 0.
    const int count = blurred ? MAX_SHADOW_MAP_IMAGES : SHADOW_MAP_LEVELS;

    for (int i = 0; i < count; i++) {
        const glm::ivec2 size(shadowMapResolutions[i % SHADOW_MAP_LEVELS]);
        tr.shadowMapImage[i] = CreateTarget(Str::Format("_shadowMapFBO%d", i), size, flat);
        tr.shadowClipMapImage[i] = CreateTarget(Str::Format("_shadowClipMapFBO%d", i), size, flat);
    }
    for (int i = 0; i < count; i++) {
        const glm::ivec2 size(sunShadowMapResolutions[i % SHADOW_MAP_LEVELS]);
        tr.sunShadowMapImage[i] = CreateTarget(Str::Format("_sunShadowMapFBO%d", i), size, flat);
        tr.sunShadowClipMapImage[i] = CreateTarget(Str::Format("_sunShadowClipMapFBO%d", i), size, flat);
    }
    // Cube maps get one image for each level and no additional ones for blurring. The empty list
    // of faces means that they start without contents.
    for (int i = 0; i < SHADOW_MAP_LEVELS; i++) {
        const int side = shadowMapResolutions[i];
        tr.shadowCubeImage[i] = R_CreateCubeImage(Str::Format("_shadowCubeFBO%d", i), {}, side, side, cube);
        tr.shadowClipCubeImage[i] = R_CreateCubeImage(Str::Format("_shadowClipCubeFBO%d", i), {}, side, side, cube);
    }
}

void CreateColorGradeImage()
{
    constexpr int DEPTH = COLOR_GRADE_SIDE * COLOR_GRADE_SLOTS;
    // The volume is generated as one tall image, COLOR_GRADE_SIDE rows for each layer, which is
    // how a 3D upload reads its data.
    const std::vector<Texel> texels = Generate(COLOR_GRADE_SIDE, COLOR_GRADE_SIDE * DEPTH, ColorGradeTexel);
    // The new texture holds the identity in every slot, so the record of what the slots contain is
    // cleared with it.
    glState.colorGradeSlots = {};
    tr.colorGradeImage = R_Create3DImage("_colorGrade", BytesOf(texels), COLOR_GRADE_SIDE, COLOR_GRADE_SIDE, DEPTH,
                                         Params(FILTER_LINEAR, WRAP_EDGECLAMP, IMGBIT_COLORGRADE));
}

} // namespace

void R_CreateBuiltinImages()
{
    CreateFixedImages();
    CreateViewTargets();
    // Shadow maps store float depths, so they need float textures as well as a mode that uses
    // maps. Otherwise their entries in tr are not touched here.
    if (glConfig2.floatTextures && r_shadows->integer >= SHADOWING_ESM16) {
        CreateShadowMaps();
    }
    tr.blackCubeImage = CreateSolidCube("_blackCube", TRANSPARENT_BLACK);
    tr.autoCubeImage = CreateSolidCube("_autoCube", TRANSPARENT_BLACK);
    tr.whiteCubeImage = CreateSolidCube("_whiteCube", WHITE);
    CreateColorGradeImage();
}
