// The registry of models.
#pragma once

#include <glm/fwd.hpp>

struct orientation_t;
struct refEntity_t;

// Starts the registry with only the empty model 0.
void R_InitModels();

// The model's handle; 0 when it cannot be loaded.
int RE_RegisterModel(const char* name);

// Each returns the index of the tag or joint, or -1.
int RE_LerpTagKd(orientation_t* tag, const refEntity_t* entity, const char* tagName, int startIndex);
int RE_BoneIndex(int model, const char* boneName);

void R_ModelBounds(int model, glm::vec3& mins, glm::vec3& maxs);

// The console command "modellist".
void R_Modellist_f();
