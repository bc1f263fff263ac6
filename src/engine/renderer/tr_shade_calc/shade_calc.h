// The values of a material stage that change over time: expressions, waves, the colour and the texture matrices.
// All read the back end's scene time and its active entity and light.
#pragma once

#include <glm/mat4x4.hpp>

struct expOperation_t;
struct expression_t;
struct shaderStage_t;
struct textureBundle_t;
struct waveForm_t;

// `defaultValue` stands in for an expression that is unset, empty or malformed. Warnings name the batch's material
// unless another name is given.
float RB_EvalExpression(const expression_t& expression, float defaultValue, const char* materialName = nullptr);

// The variables "parm0" to "parm3": the colour of the active light, else that of the active entity, else white.
glm::vec4 RB_ParameterColor();

// The value of a constant or variable; 0 for any other operation.
float GetOpValue(const expOperation_t& op);

// Reads the wave from its table; "noise" reads the sine table.
float RB_EvalWaveForm(const waveForm_t& wave);

// The same with smoothed noise in place of the table.
float RB_EvalNoiseWave(const waveForm_t& wave);

// Sets tess.stageVars.color. The programs add the vertex colour, weighted by u_ColorModulate.
void Tess_ComputeColor(const shaderStage_t& stage);

// The product of the bundle's modifiers; the first one is applied to the coordinates last.
glm::mat4 RB_CalcTexMatrix(const textureBundle_t& bundle);

// Sets tess.stageVars.texMatrices.
void Tess_ComputeTexMatrices(const shaderStage_t& stage);

// The console command "shaderexp".
void R_ShaderExp_f();
