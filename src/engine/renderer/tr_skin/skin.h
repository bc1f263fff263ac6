// Skins: text files that name the material of each surface of a model. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "renderer/tr_common/shares/skin_globals.h"
#include "renderer/tr_shader/expression.h"

struct shader_t;

inline constexpr int MAX_SKIN_SURFACES = 32;
inline constexpr int MAX_SKIN_MODELS = 5;

struct skinSurface_t {
    char name[MATERIAL_NAME_SIZE] = {}; // in lower case
    shader_t* shader = nullptr;
};

struct skinModel_t {
    char type[MATERIAL_NAME_SIZE] = {};
    char model[MATERIAL_NAME_SIZE] = {};
    int32_t hash = 0; // of `type`
};

struct skin_t {
    char name[MATERIAL_NAME_SIZE] = {};
    int numSurfaces = 0;
    int numModels = 0;
    std::array<skinSurface_t*, MAX_SKIN_SURFACES> surfaces{};
    std::array<skinModel_t*, MAX_SKIN_MODELS> models{};

    std::span<const skinSurface_t* const> Surfaces() const { return std::span(surfaces).first(numSurfaces); }
};

// Starts the registry with only the default skin. Needs the default material.
void R_InitSkins();

// The skin's handle; 0 when the file cannot be read or names no surface.
int RE_RegisterSkin(const char* name);

// The console command "skinlist".
void R_SkinList_f();
