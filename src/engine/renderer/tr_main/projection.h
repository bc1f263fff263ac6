// The matrices and planes that follow from a view's camera, and the tests against them.
#pragma once

#include "renderer/tr_common/view/view_parms.h"

// Views are culled against the four sides and the near plane. Bit i stands for plane i.
constexpr int VIEW_CULL_PLANES = FRUSTUM_NEAR + 1;
constexpr int ALL_VIEW_PLANE_BITS = (1 << VIEW_CULL_PLANES) - 1;

// The steps of R_RenderView that follow R_SetupWorldOrientation, in its order. They work on tr.viewParms.
void R_SetupProjection(bool infinite); // a finite projection puts the near and far planes at window depths 0.5 and 1
void R_SetupFrustum();
void R_SetupUnprojection();
void R_SetupSplitFrustums();

// A box in world space against the current view. With r_nocull every box counts as clipped.
cullResult_t R_CullBox(const Bounds& bounds);

// Tests only the planes in planeBits, and clears those that the box lies wholly in front of. False when it is outside.
bool R_ClipBoxToView(const Bounds& bounds, int& planeBits);
