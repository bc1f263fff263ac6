// The work area in which a material is built before it is stored.
#pragma once

#include <string>
#include <string_view>

#include "renderer/tr_shader/shader.h"

// As the image of an "implicit" keyword: the one that has the material's name.
inline constexpr std::string_view IMPLICIT_OWN_NAME = "-";

struct MaterialDraft {
    shader_t shader; // its stage pointers stay null
    std::array<shaderStage_t, MAX_SHADER_STAGES> stages;
    std::array<std::array<texModEntry_t, MAX_TEXTURE_MODIFIERS>, MAX_SHADER_STAGES> texMods; // of each colour bundle

    // An "implicit" keyword asks for a stage around this image.
    std::string implicitMap;
    uint32_t implicitStateBits = 0;
    cullType_t implicitCullType = CULL_FRONT_SIDED;
};

// Clears the one work area for a new material. Whatever was being built in it is gone.
MaterialDraft& BeginMaterial(std::string_view name, shaderType_t type, RegisterShaderFlags_t flags = RSF_DEFAULT);

// Completes the draft and stores it with its depth companion, then loads its alternatives, which reuses the work
// area. Returns the stored material, or the default one when the registry is full.
shader_t* FinishShader(MaterialDraft& draft);

// Merges the separate maps of a lit or reflecting material into single stages and switches the merged ones off.
void CollapseStages(MaterialDraft& draft);

// Enters a copy of the draft and its first numStages stages into the registry. Null, with a warning, when that is
// full. Without `findableByName` only its handle leads to it.
shader_t* GeneratePermanentShader(const MaterialDraft& draft, bool findableByName = true);

// Which alternative, from 1, the token of a "when" keyword stands for; 0 when R_SetAltShaderTokens did not name it.
int FindAltShaderToken(std::string_view token);
