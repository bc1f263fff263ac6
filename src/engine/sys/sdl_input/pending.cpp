// Entry points whose code has not been written yet.
#include "client/services.h"
#include "sys/sdl_input/input.h"

void IN_Frame() {}
void IN_FrameEnd() {}
void IN_Restart_f() {}
void IN_Init(void*) {}
void IN_Shutdown() {}
void IN_Restart() {}
void IN_SetMouseMode(MouseMode) {}
void IN_DropInputsForFrame() {}
