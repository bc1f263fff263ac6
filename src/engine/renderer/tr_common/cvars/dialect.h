// The switches for materials written in the DuskPort dialect.
#pragma once

#include "core/cvar/cvar.h"

// Enables the "dp" keywords and the search for companion images.
extern Cvar::Cvar<bool> r_dpMaterial;

// Treats the alpha test "GT0" as "GE128".
extern Cvar::Cvar<bool> r_dpBlend;
