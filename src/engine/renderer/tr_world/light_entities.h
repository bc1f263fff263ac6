// The static lights that the entity text describes.
#pragma once

#include <span>

struct trRefLight_t;

// `entities` is the text after the world's own entity, or null. The lights lie on the hunk, in the order of the text.
std::span<trRefLight_t> R_ParseLightEntities(const char* entities);
