// The stage iterators. Tess_Begin installs one and Tess_End runs it to draw the finished batch.
#pragma once

// Draws each stage of the batch's material, then its fog.
void Tess_StageIteratorGeneric();

// Draws the batch into the shadow map of the active light.
void Tess_StageIteratorShadowFill();

// Draws the bare geometry with the program and the state that the caller has set.
void Tess_StageIteratorDebug();

// Adds the active light to the batch.
void Tess_StageIteratorLighting();

// Draws the parts of the sky box and clouds that the batch's triangles cover; the clouds with stageIteratorFunc2.
void Tess_StageIteratorSky();
