// Loading the world.
#pragma once

// Visibility rows for the next world to use instead of its own; may be null.
void RE_SetWorldVisData(const unsigned char* visibility);

// At most once for each start of the renderer.
void RE_LoadWorldMap(const char* name);
