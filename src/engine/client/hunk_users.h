// The renderer, the audio system and the client game module, which are started and stopped together.
#pragma once

#include "renderer/public/refexport.h"

// The renderer's entry points; all null while it has no window.
extern refexport_t re;

// Stops the renderer, with all its fonts, and destroys the window.
void CL_ShutdownRef();

// After a start of the client game module, hands the heap's free pages back to the system once a frame has been drawn.
void CL_TrimHeapAfterStart();

void CL_Vid_Restart_f();
void CL_Snd_Restart_f();
