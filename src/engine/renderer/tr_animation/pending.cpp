// Entry points of this folder that are called already but not built yet.
#include "renderer/tr_animation/registry.h"
#include "renderer/tr_animation/skeleton.h"

void R_InitAnimations() {}

int RE_RegisterAnimation(const char*)
{
    return 0;
}

void R_AnimationList_f() {}

bool RE_CheckSkeleton(refSkeleton_t*, int, int)
{
    return false;
}

bool RE_BuildSkeleton(refSkeleton_t*, int, int, int, float, bool)
{
    return false;
}

bool RE_BlendSkeleton(refSkeleton_t*, const refSkeleton_t*, float)
{
    return false;
}

int RE_AnimNumFrames(int)
{
    return 0;
}

int RE_AnimFrameRate(int)
{
    return 0;
}
