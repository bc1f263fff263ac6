// Drawing the shadow maps of a light.
#pragma once

#include "renderer/tr_backend/lights/shadow_setup.h"

// Draws all that the active light has, which stay valid until the next light's are drawn. The framebuffer, the
// viewport, the scissor and the matrices are left as the last map needed them.
void RB_RenderShadowMaps(trRefLight_t& light, LightInteractions interactions);

// For r_showShadowMaps: the sun's maps along the window's lower edge, each with its split as the sun sees it.
void RB_ShowSunShadowMaps(const trRefLight_t& light);
