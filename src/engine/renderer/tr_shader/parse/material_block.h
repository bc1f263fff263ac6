// The definition of a material while it is being read, and the larger of its keywords.
#pragma once

#include <string>
#include <string_view>

#include "renderer/tr_shader/draft.h"
#include "renderer/tr_shader/parse/reader.h"

struct MaterialBlock {
    MaterialReader& reader;
    MaterialDraft& draft;
    shader_t& material; // the draft's

    std::string keyword = {}; // the current one, as written
    bool failed = false;      // the material is unusable
};

// Reads a definition, from just behind its name, into the draft. False when the material cannot be used; all other
// mistakes are only warnings.
bool ParseShader(MaterialDraft& draft, const char* text);

// Reads the current keyword's arguments, or warns that there is no such keyword.
void ParseMaterialKeyword(MaterialBlock& block);

// Reads a map keyword outside a stage block into a stage of its own. False for any other keyword.
bool ParseStandaloneStage(MaterialBlock& block);

// Adds the flags of a "surfaceParm" name to the material. False for an unknown name.
bool ApplySurfaceParm(shader_t& material, std::string_view name);

void ParseDeform(MaterialBlock& block);
void ParseSkyParms(MaterialBlock& block);
void ParseSun(MaterialBlock& block);
void ParseSunShader(MaterialBlock& block);

// Warns that the current keyword needs r_dpMaterial.
void WarnDialectDisabled(const MaterialBlock& block);
