// Wave forms, and the vertex deformation steps that materials hand to the GPU programs.
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

inline constexpr int MAX_SHADER_DEFORMS = 3;

enum class genFunc_t : int32_t { None, Sin, Square, Triangle, Sawtooth, InverseSawtooth, Noise };

// The GLSL deform step of each genFunc_t.
inline constexpr std::array genFuncNames = {
    "DSTEP_NONE", "DSTEP_SIN", "DSTEP_SQUARE", "DSTEP_TRIANGLE", "DSTEP_SAWTOOTH", "DSTEP_INV_SAWTOOTH", "DSTEP_NOISE",
};

// base + amplitude * func(phase + time * frequency), where func has the period 1.
struct waveForm_t {
    genFunc_t func = genFunc_t::None;
    float base = 0;
    float amplitude = 0;
    float phase = 0;
    float frequency = 0;
};

enum class deform_t : int32_t { None, Wave, Normal, Bulge, Move, RotGrow };

struct deformStage_t {
    deform_t deformation = deform_t::None;
    glm::vec3 moveVector{};     // Move, RotGrow
    waveForm_t deformationWave; // Wave, Move; Normal uses only amplitude and frequency
    float deformationSpread = 0;
    float bulgeWidth = 0;
    float bulgeHeight = 0;
    float bulgeSpeed = 0;
    float flareSize = 0;
};
