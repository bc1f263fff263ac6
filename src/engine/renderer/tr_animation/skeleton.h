// Building and blending poses.
#pragma once

struct refSkeleton_t;

// The relative pose between two frames.
bool RE_BuildSkeleton(refSkeleton_t* skeleton, int animation, int startFrame, int endFrame, float fraction,
                      bool clearOrigin);

// False when the bone counts differ.
bool RE_BlendSkeleton(refSkeleton_t* skeleton, const refSkeleton_t* blend, float fraction);

int RE_AnimNumFrames(int animation);
int RE_AnimFrameRate(int animation);
