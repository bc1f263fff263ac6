// Loading the world.
#pragma once

#include "renderer/tr_common/shares/world_globals.h"

#include <glm/vec3.hpp>

// Visibility rows for the next world to use instead of its own; may be null. The load copies them.
void RE_SetWorldVisData(const unsigned char* visibility);

// At most once for each start of the renderer. Every failure is a drop, after which no world is current.
void RE_LoadWorldMap(const char* name);
