// The cube maps that reflections are drawn with.
#pragma once

// The console command "buildcubemaps".
void R_BuildCubeMaps();
