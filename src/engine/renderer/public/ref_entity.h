// An entity of a scene, as a game module describes it.
// The records cross to the game modules, which is why they live below the renderer.
#pragma once

#include "vm/records/ref_entity.h"
