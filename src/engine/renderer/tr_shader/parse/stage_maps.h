// Turns the image names of a material stage into the images of its texture bundles.
#pragma once

#include <string>
#include <string_view>

#include "renderer/tr_shader/parse/reader.h"
#include "renderer/tr_shader/shader.h"

// The rest of the line, its tokens joined by single blanks. Warns and is empty when there are none.
std::string ParseMap(MaterialReader& reader);

// Loads an image, or takes a built-in one, with the options that the stage and the material have at this moment.
// False, with a warning, when it cannot be found; true without an image when the stage type's feature is off.
bool LoadMap(const shader_t& material, shaderStage_t& stage, std::string_view name, textureBundleIndex_t bundle);

// Makes the stage an active one of that type with identity colour, then loads the map that the line names.
void ParseTypedMap(MaterialReader& reader, const shader_t& material, shaderStage_t& stage, stageType_t type,
                   textureBundleIndex_t bundle);

// With r_dpMaterial: loads the companion images of a colour map, such as "<name>_norm", into the same stage.
void LoadExtraMaps(const shader_t& material, shaderStage_t& stage, std::string_view colorMapName);

// The material's image options with the stage's overrides. Its bits say only whether picmip applies.
imageParams_t StageImageParams(const shader_t& material, const shaderStage_t& stage);

// Unless the script has chosen a format, the green channel of a normal map points down.
void DefaultNormalFormat(shaderStage_t& stage);

void ClampToEdge(shaderStage_t& stage);
