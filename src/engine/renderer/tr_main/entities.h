// The draw surfaces of a scene's entities.
#pragma once

// Makes each entity current in turn, culls it against the current view and adds its surfaces.
void R_AddEntitySurfaces();
