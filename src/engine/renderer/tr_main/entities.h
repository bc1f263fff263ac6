// The draw surfaces of a scene's entities.
#pragma once

struct md5Model_t;
struct mdvModel_t;
struct model_t;
struct trRefEntity_t;

// Makes each entity current in turn, culls it against the current view and adds its surfaces.
void R_AddEntitySurfaces();

// The current view's level of detail for a frame-animated entity. Afterwards the entity's two frames exist in it.
const mdvModel_t& R_ChooseMDVLevel(trRefEntity_t& entity, const model_t& model);

// Whether an MD5 model is drawn from its batches rather than from its surfaces.
bool R_UsesMD5Batches(const md5Model_t& model);
