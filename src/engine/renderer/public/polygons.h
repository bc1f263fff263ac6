// The polygons that game modules hand to the renderer and get back from it.
// The records cross to the game modules, which is why they live below the renderer.
#pragma once

#include "vm/records/polygons.h"
