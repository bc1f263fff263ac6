// Functions of this folder that are called already but not built yet.
#include "renderer/tr_shade/stage_renderers.h"

void Render_reflection_CB(const shaderStage_t&) {}

void Render_skybox(const shaderStage_t&) {}

void Render_screen(const shaderStage_t&) {}

void Render_portal(const shaderStage_t&) {}

void Render_heatHaze(const shaderStage_t&) {}

void Render_liquid(const shaderStage_t&) {}
