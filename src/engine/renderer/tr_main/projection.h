// The matrices and planes that follow from a view's camera, and the tests against them.
#pragma once

#include "renderer/tr_common/view_parms.h"

struct trRefEntity_t;
struct trRefLight_t;

// Views are culled against the four sides and the near plane. Bit i stands for plane i.
constexpr int VIEW_CULL_PLANES = FRUSTUM_NEAR + 1;
constexpr int ALL_VIEW_PLANE_BITS = (1 << VIEW_CULL_PLANES) - 1;

// The steps of R_RenderView, in its order. They work on tr.viewParms.
void R_SetupWorldOrientation();
void R_SetupProjection(bool infinite); // a finite projection puts the near and far planes at window depths 0.5 and 1
void R_SetupFrustum();
void R_SetupUnprojection();
void R_SetupSplitFrustums();

// The matrix that undoes a projection, from the window's x, y and depth.
glm::mat4 R_UnprojectionMatrix(const glm::mat4& projection);

// The six planes of a model-view-projection matrix, in its model space.
void R_SetupFrustum2(frustum_t& frustum, const glm::mat4& modelViewProjection);

// A box in world space against the current view. With r_nocull every box counts as clipped.
cullResult_t R_CullBox(const Bounds& bounds);

// Tests only the planes in planeBits, and clears those that the box lies wholly in front of. False when it is outside.
bool R_ClipBoxToView(const Bounds& bounds, int& planeBits);

void R_TransformWorldToClip(const glm::vec3& point, const glm::mat4& cameraView, const glm::mat4& projection,
                            glm::vec4& eye, glm::vec4& clip);

// Where an entity is, as seen by a view or a light. Any entity but a model lies in world space.
void R_RotateEntityForViewParms(const trRefEntity_t& entity, const viewParms_t& view, orientationr_t& out);
void R_RotateEntityForLight(const trRefEntity_t& entity, const trRefLight_t& light, orientationr_t& out);
