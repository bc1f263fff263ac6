// Which lights are drawn with shadow maps in the back end's view, and how many each takes.
#pragma once

struct trRefLight_t;

// Whether shadow maps are drawn for the light in this view.
bool RB_HasShadowMaps(const trRefLight_t& light);

// How many it would take: the sides of a cube, the splits of the sun, or one.
int RB_CountShadowMaps(const trRefLight_t& light);
