// The material registry: finds materials by name or handle, and creates them on first use from the scripts or from
// an image of the same name. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "renderer/public/handles.h"
#include "renderer/tr_common/shares/material_globals.h"
#include "renderer/tr_shader/expression.h"

struct image_t;
struct shader_t;

// What a material is asked for. One name gives a separate material for each type.
enum class shaderType_t : int32_t {
    Picture, // 2D pictures, fonts
    Model,   // models, skins, flares, the sun
    World,   // static world surfaces
    Light    // the attenuation images of a light source
};

// Starts an empty registry, reads the scripts and registers the renderer's own materials. Needs the built-in images.
void R_InitShaders();

// Never null. A name that cannot be loaded gives a material marked `defaulted`, then and for every later request.
shader_t* R_FindShader(std::string_view name, shaderType_t type, RegisterShaderFlags_t flags = RSF_DEFAULT);

// A registered material of any type, else the default material. Creates nothing.
shader_t* R_FindShaderByName(std::string_view name);

// The default material, with a warning, for a bad handle.
shader_t* R_GetShaderByHandle(int handle);

// The handle of a 2D or light material; 0 when it cannot be loaded.
int RE_RegisterShader(const char* name, RegisterShaderFlags_t flags);

// The handle of a blended 2D material that shows `image`.
int RE_RegisterShaderFromImage(std::string_view name, image_t* image);

// The size of a material's first image. Either output may be null.
void RE_GetTextureSize(int material, int* width, int* height);

// A 2D material that shows these RGBA pixels; 0 for a side outside 1 to MAX_IMAGE_SIDE. Waits for the render thread
// by itself.
int RE_GenerateTexture(const unsigned char* pixels, int width, int height);

const char* RE_GetShaderNameFromHandle(int handle);

// Draws `newName` wherever `oldName` is asked for. Remapping a material to itself undoes that.
void R_RemapShader(const char* oldName, const char* newName, const char* timeOffset);

// Names the alternatives 1, 2, ... for the "when" keyword of the materials created from now on.
void R_SetAltShaderTokens(const char* commaSeparatedTokens);

// Keeps a list of material texts: adds one, removes the named one (null text), or removes all (both null).
bool RE_LoadDynamicShader(const char* name, const char* text);

// The console command "shaderlist".
void R_ShaderList_f();
