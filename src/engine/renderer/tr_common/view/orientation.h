// Where a view's camera, an entity or a light is: the matrices that place it, as both ends of the renderer need them.
#pragma once

#include "renderer/tr_common/view/view_parms.h"

struct trRefEntity_t;
struct trRefLight_t;

// The first step of R_RenderView: makes the camera of tr.viewParms the world's orientation, there and in tr.
void R_SetupWorldOrientation();

// Where an entity is, as seen by a view or a light. Any entity but a model lies in world space.
void R_RotateEntityForViewParms(const trRefEntity_t& entity, const viewParms_t& view, orientationr_t& out);
void R_RotateEntityForLight(const trRefEntity_t& entity, const trRefLight_t& light, orientationr_t& out);
