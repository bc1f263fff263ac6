// One stage of a material: one pass over a surface, with its images, render state, colour and texture coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "renderer/tr_common/batch/deform.h"
#include "renderer/tr_common/batch/generators.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_shader/expression.h"

inline constexpr int MAX_SHADER_STAGES = 16;
inline constexpr int MAX_IMAGE_ANIMATIONS = 24;
inline constexpr int MAX_TEXTURE_MODIFIERS = 4;

enum class stageType_t : int32_t {
    ColorMap,
    GlowMap,
    DiffuseMap,
    NormalMap,
    HeightMap,
    PhysicalMap,
    SpecularMap,
    ReflectionMap,
    RefractionMap,
    DispersionMap,
    SkyboxMap,
    ScreenMap,
    PortalMap,
    HeatHazeMap,
    LiquidMap,
    LightMap,
    CollapsedPbr,
    CollapsedPhong,
    CollapsedReflection,
    AttenuationMapXY,
    AttenuationMapZ,
};

// Which kinds of maps one stage holds together.
enum class collapseType_t : int32_t { None, Basic, Phong, Pbr, Reflection };

// Positions in shaderStage_t::bundle and in the batch's texture matrices.
enum textureBundleIndex_t : int {
    BUNDLE_COLOR, // also the diffuse map and the cube map
    BUNDLE_NORMAL,
    BUNDLE_HEIGHT,
    BUNDLE_MATERIAL, // specular or physical
    BUNDLE_GLOW,
    MAX_TEXTURE_BUNDLES
};

enum class texMod_t : int32_t {
    None,
    Transform,
    Turbulent,
    Scroll,
    Scale,
    Stretch,
    Rotate,
    EntityTranslate,
    ScrollExpression,
    ScaleExpression,
    CenterScaleExpression,
    ShearExpression,
    RotateExpression,
};

// One texture-coordinate modifier.
struct texModEntry_t {
    texMod_t type = texMod_t::None;
    waveForm_t wave;
    glm::mat4 matrix{};
    glm::vec2 scale{};
    glm::vec2 scroll{};    // texture sizes per second
    float rotateSpeed = 0; // degrees per second
    expression_t sExp;
    expression_t tExp;
    expression_t rExp;
};

struct textureBundle_t {
    uint8_t numImageAnimations = 0;
    float imageAnimationSpeed = 0;                      // frames per second
    std::array<image_t*, MAX_IMAGE_ANIMATIONS> image{}; // the bundle's image, then further animation frames
    uint8_t numTexMods = 0;
    texModEntry_t* texMods = nullptr;

    std::span<const texModEntry_t> TexMods() const { return {texMods, numTexMods}; }
};

// A stored stage is never changed, so the back end reads it without a lock.
struct shaderStage_t {
    stageType_t type = stageType_t::ColorMap;
    collapseType_t collapseType = collapseType_t::None;
    bool active = false;
    bool dpMaterial = false; // companion images were found for the colour map
    std::array<textureBundle_t, MAX_TEXTURE_BUNDLES> bundle{};
    expression_t ifExp; // the stage is drawn unless this gives 0 or NaN

    waveForm_t rgbWave;
    colorGen_t rgbGen = colorGen_t::Unset;
    expression_t rgbExp;
    expression_t redExp;
    expression_t greenExp;
    expression_t blueExp;

    waveForm_t alphaWave;
    alphaGen_t alphaGen = alphaGen_t::Identity;
    expression_t alphaExp;
    expression_t alphaTestExp;

    bool tcGenEnvironment = false;
    bool tcGenLightmap = false;
    bool implicitLightmap = false; // this diffuse stage receives the surface's light map
    std::array<uint8_t, 4> constantColor{};
    uint32_t stateBits = 0; // for GL_State
    bool isCubeMap = false;
    int deformIndex = 0; // for GLShader::BindProgram

    // How the stage's images are loaded.
    bool noPicMip = false;
    bool overrideFilterType = false;
    filterType_t filterType = FILTER_MIPMAPPED;
    bool overrideWrapType = false;
    wrapType_t wrapType{};
    bool highQuality = false;
    bool forceHighQuality = false;

    bool hasDepthFade = false;
    float depthFadeValue = 0;

    expression_t refractionIndexExp;
    expression_t specularExponentMinExp;
    expression_t specularExponentMaxExp;
    expression_t fresnelPowerExp;
    expression_t fresnelScaleExp;
    expression_t fresnelBiasExp;

    // Which maps the finished stage has.
    bool hasNormalMap = false;
    bool hasHeightMap = false;
    bool hasHeightMapInNormalMap = false;
    bool hasMaterialMap = false;
    bool isMaterialPhysical = false;
    bool hasGlowMap = false;

    // Which of them are used, decided once from latched cvars.
    bool enableNormalMapping = false;
    bool enableDeluxeMapping = false;
    bool enableReliefMapping = false;
    bool enablePhysicalMapping = false;
    bool enableSpecularMapping = false;
    bool enableGlowMapping = false;

    bool hasNormalFormat = false;
    bool hasNormalScale = false;
    glm::vec3 normalFormat{}; // the sign of each channel of the normal map
    glm::vec3 normalScale{};  // includes those signs once the stage is finished

    expression_t normalIntensityExp;
    expression_t fogDensityExp;
    expression_t depthScaleExp;
    expression_t deformMagnitudeExp;
    expression_t wrapAroundLightingExp;

    bool noFog = false;

    image_t* Image(textureBundleIndex_t index) const { return bundle[index].image[0]; }
};
