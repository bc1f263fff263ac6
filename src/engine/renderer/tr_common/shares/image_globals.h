// The images' share of the renderer's globals: the built-in images and render targets.
#pragma once

#include <array>
#include <vector>

struct image_t;

// Levels of detail of the shadow maps, and splits of the sun's. Soft shadows take a second set of 2D maps.
inline constexpr int SHADOW_MAP_LEVELS = 5;
inline constexpr int MAX_SHADOW_MAP_IMAGES = 2 * SHADOW_MAP_LEVELS;

inline constexpr int LIGHT_TILE_SIDE = 16; // pixels
inline constexpr int LIGHT_TILE_LAYERS = 4;
inline constexpr int COLOR_GRADE_SIDE = 16; // texels along each axis of one colour-grading cube

// The images' share of tr.
struct trImages_t {
    std::vector<image_t*> images; // in order of creation
    std::vector<image_t*> lightmaps;
    std::vector<image_t*> deluxemaps;
    image_t* lightmapAtlasImage = nullptr; // the atlas of all light maps; null when they are separate images
    int lightmapAtlasSize = 0;             // its width and height in texels; 0 without an atlas
    int lightmapAtlasTilesPerRow = 0;      // light maps along each of its rows

    float identityLight = 1.0f;
    int overbrightBits = 0;
    int mapOverBrightBits = 0;

    image_t* defaultImage = nullptr;
    image_t* whiteImage = nullptr;
    image_t* blackImage = nullptr;
    image_t* redImage = nullptr;
    image_t* greenImage = nullptr;
    image_t* blueImage = nullptr;
    image_t* flatImage = nullptr; // a normal map without bumps
    image_t* quadraticImage = nullptr;
    image_t* randomNormalsImage = nullptr;
    image_t* fogImage = nullptr;
    image_t* noFalloffImage = nullptr;
    image_t* attenuationXYImage = nullptr;
    image_t* blackCubeImage = nullptr;
    image_t* autoCubeImage = nullptr;
    image_t* whiteCubeImage = nullptr;
    image_t* colorGradeImage = nullptr;

    // The world's lightGridData1 and lightGridData2 as 3D textures; null until a world is loaded.
    image_t* lightGrid1Image = nullptr;
    image_t* lightGrid2Image = nullptr;

    // Render targets.
    image_t* contrastRenderImage = nullptr;
    std::array<image_t*, 2> bloomRenderImage{};
    std::array<image_t*, 2> currentRenderImage{};
    image_t* currentDepthImage = nullptr;
    image_t* depthtile1RenderImage = nullptr;
    image_t* depthtile2RenderImage = nullptr;
    image_t* lighttileRenderImage = nullptr;
    image_t* dlightImage = nullptr; // only without uniform buffers
    image_t* portalRenderImage = nullptr;
    image_t* downScaleQuarterImage = nullptr;
    image_t* downScale64Image = nullptr;

    // Null without shadow mapping.
    std::array<image_t*, MAX_SHADOW_MAP_IMAGES> shadowMapImage{};
    std::array<image_t*, MAX_SHADOW_MAP_IMAGES> shadowClipMapImage{};
    std::array<image_t*, MAX_SHADOW_MAP_IMAGES> sunShadowMapImage{};
    std::array<image_t*, MAX_SHADOW_MAP_IMAGES> sunShadowClipMapImage{};
    std::array<image_t*, SHADOW_MAP_LEVELS> shadowCubeImage{};
    std::array<image_t*, SHADOW_MAP_LEVELS> shadowClipCubeImage{};
};
