// The value that names a key, and how the pointer behaves. Both cross to the client game module, so they live below
// the client.
#pragma once

#include "vm/records/key.h"
#include "vm/records/mouse_mode.h"
