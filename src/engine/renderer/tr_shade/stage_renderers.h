// The stage renderers. Each draws one stage of the batch with one GPU program, after the iterator has uploaded the
// batch, set the culling and computed tess.stageVars. One whose program was not built draws nothing.
#pragma once

struct shaderStage_t;

void Render_generic(const shaderStage_t& stage);
void Render_lightMapping(const shaderStage_t& stage);
void Render_depthFill(const shaderStage_t& stage);
void Render_reflection_CB(const shaderStage_t& stage);
void Render_skybox(const shaderStage_t& stage);
void Render_screen(const shaderStage_t& stage);
void Render_portal(const shaderStage_t& stage);
void Render_heatHaze(const shaderStage_t& stage);
void Render_liquid(const shaderStage_t& stage);

// Blends the fog that the batch lies in over its stages, if there is any.
void Render_fog();
