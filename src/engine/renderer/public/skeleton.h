// A skeleton's pose, as exchanged with the game modules.
// The records cross to the game modules, which is why they live below the renderer.
#pragma once

#include "vm/records/skeleton.h"
