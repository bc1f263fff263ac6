// The material system's share of the renderer's globals.
#pragma once

#include <glm/vec3.hpp>

#include <array>

struct shader_t;
struct shaderTable_t;

inline constexpr int MAX_SHADER_TABLES = 1024;
inline constexpr int MAX_SHADERS = 4096;

// The material system's share of `tr`.
struct MaterialGlobals {
    int numShaders = 0;
    std::array<shader_t*, MAX_SHADERS> shaders{};       // by handle
    std::array<shader_t*, MAX_SHADERS> sortedShaders{}; // by ascending sort

    int numTables = 0;
    std::array<shaderTable_t*, MAX_SHADER_TABLES> shaderTables{};

    shader_t* defaultShader = nullptr; // handle 0
    shader_t* flareShader = nullptr;
    shader_t* sunShader = nullptr;
    shader_t* defaultPointLightShader = nullptr;
    shader_t* defaultProjectedLightShader = nullptr;
    shader_t* defaultDynamicLightShader = nullptr;

    // Set by the sky material of the map.
    glm::vec3 sunLight{};
    glm::vec3 sunDirection{};
    const char* sunShaderName = nullptr;
};
