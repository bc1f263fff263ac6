// Entry points of this folder that are called already but not built yet.
#include "renderer/tr_model/registry.h"

int RE_RegisterModel(const char*)
{
    return 0;
}

int RE_LerpTagKd(orientation_t*, const refEntity_t*, const char*, int)
{
    return -1;
}

int RE_BoneIndex(int, const char*)
{
    return -1;
}

void R_ModelBounds(int, glm::vec3&, glm::vec3&) {}

void R_Modellist_f() {}
