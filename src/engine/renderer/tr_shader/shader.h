// The material record: how a surface, picture, light or sky is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <glm/vec3.hpp>

#include "renderer/tr_common/gl/state_bits.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_shader/sort.h"
#include "renderer/tr_shader/stage.h"

// An entity may ask for alternative 1 to 63 of its materials; 0 is the material itself.
inline constexpr int MAX_ALT_SHADERS = 64;

enum class fogPass_t : int32_t {
    None,
    DepthEqual, // opaque surfaces
    LessEqual   // the faces of fog volumes
};

enum class autoSpriteMode_t : int32_t {
    None,
    Sprite, // each quad faces the viewer
    Beam    // each quad turns about its long axis
};

struct altShader_t {
    const char* name = nullptr;
    int index = 0; // its handle; 0 when it is unset or could not be loaded
};

// Lives on the hunk until the renderer shuts down. Only `remappedShader` and `sortedIndex` change once it is stored.
struct shader_t {
    char name[MATERIAL_NAME_SIZE] = {}; // without extension
    shaderType_t type = shaderType_t::Picture;
    int index = 0;       // the handle: position in tr.shaders
    int sortedIndex = 0; // position in tr.sortedShaders
    float sort = SS_BAD;
    bool defaulted = false; // stands for a failed lookup

    uint32_t surfaceFlags = 0;
    uint32_t contentFlags = 0;
    bool entityMergable = false;
    bool alphaTested = false;

    glm::vec3 fogColor{};
    float fogDepthForOpaque = 0;
    fogPass_t fogPass = fogPass_t::None;
    bool noFog = false;

    bool noReliefMapping = false;
    float reliefDepthOffset = 0;
    float reliefDepthScale = 0;

    bool noShadows = false;
    bool translucent = false;
    bool forceOpaque = false;

    bool isSky = false;
    float skyCloudHeight = 0;
    image_t* skyOuterBox = nullptr;
    image_t* skyInnerBox = nullptr;

    float portalRange = 0;
    bool isPortal = false;

    cullType_t cullType = CULL_FRONT_SIDED;
    bool polygonOffset = false;
    float polygonOffsetValue = 0;

    // How images are loaded for the stages that do not choose for themselves.
    bool noPicMip = false;
    int imageMinDimension = 0;
    int imageMaxDimension = 0;
    filterType_t filterType = FILTER_MIPMAPPED;
    wrapType_t wrapType{};

    bool interactLight = false;
    autoSpriteMode_t autoSpriteMode = autoSpriteMode_t::None;

    uint8_t numDeforms = 0;
    std::array<deformStage_t, MAX_SHADER_DEFORMS> deforms{};

    uint8_t numStages = 0;
    std::array<shaderStage_t*, MAX_SHADER_STAGES> stages{}; // null from numStages on

    shader_t* remappedShader = nullptr; // drawn in place of this one
    RegisterShaderFlags_t registerFlags = RSF_DEFAULT;
    std::array<altShader_t, MAX_ALT_SHADERS> altShaders{};

    shader_t* depthShader = nullptr; // drawn in the depth pass; then stage 0 of this one does not write depth
    shader_t* next = nullptr;        // in its hash bucket

    std::span<const shaderStage_t* const> Stages() const { return {stages.data(), numStages}; }
};
