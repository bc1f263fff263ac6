// The switches for materials written in the DuskPort dialect.
#include "renderer/tr_common/cvars/dialect.h"

Cvar::Cvar<bool> r_dpMaterial("r_dpMaterial", "Enable DuskPort material compatibility", Cvar::LATCH, false);
Cvar::Cvar<bool> r_dpBlend("r_dpBlend", "Enable DuskPort blend compatibility, process GT0 as GE128", Cvar::NONE, false);
