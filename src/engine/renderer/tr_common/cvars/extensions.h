// Which OpenGL extensions the renderer may use.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

// Defines the handles of the extension switches, assigned by R_RegisterCvars. They are latched
// cheats that default to 1, except r_ext_texture_filter_anisotropic, which defaults to 4 and is
// archived instead of cheat-protected.
inline RendererCvar r_ext_occlusion_query;
inline RendererCvar r_ext_draw_buffers;
inline RendererCvar r_ext_half_float_pixel;
inline RendererCvar r_ext_texture_float;
inline RendererCvar r_ext_texture_integer;
inline RendererCvar r_ext_texture_rg;
inline RendererCvar r_ext_texture_filter_anisotropic;
inline RendererCvar r_ext_gpu_shader4;
inline RendererCvar r_arb_buffer_storage;
inline RendererCvar r_arb_map_buffer_range;
inline RendererCvar r_arb_sync;
inline RendererCvar r_arb_uniform_buffer_object;
inline RendererCvar r_arb_texture_gather;
inline RendererCvar r_arb_gpu_shader5;
