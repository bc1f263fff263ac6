// How the client and the game modules name the renderer's resources.
// The records cross to the game modules, which is why they live below the renderer.
#pragma once

#include "vm/records/handles.h"
