// The registry of all textures: lookup by name, the built-in images, and the global filter mode.
// Everything here needs the GL context; only RE_GenerateTexture waits for the render thread by itself.
#pragma once

#include "renderer/tr_image/image.h"

#include <array>
#include <string_view>
#include <vector>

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

// The GL filters of every FILTER_MIPMAPPED image.
extern int gl_filter_min;
extern int gl_filter_max;

void R_InitImages();
void R_ShutdownImages();

// A listed record with a texture name and nothing else. Drops when the name does not fit.
image_t* R_AllocImage(std::string_view name, bool linkIntoHash);

// The registered image of that name, whatever its case, or null.
image_t* R_LookUpImage(std::string_view name);

// The registered image of that name, or else the one loaded now from its file; null when no file gives a 2D image.
image_t* R_FindImageFile(std::string_view name, const imageParams_t& params);

// The same for a cube map, which comes from one file or from six.
image_t* R_FindCubeImage(std::string_view name, const imageParams_t& params);

// Sets the filters of the mipmapped images by a name such as "GL_LINEAR_MIPMAP_LINEAR".
void GL_TextureMode(std::string_view name);

void R_ImageList_f();

// The size of a material's first image. Either output may be null.
void RE_GetTextureSize(int material, int* width, int* height);

// A 2D material that shows these RGBA pixels; 0 for a side outside 1 to MAX_IMAGE_SIDE.
int RE_GenerateTexture(const unsigned char* pixels, int width, int height);
