// Entry points whose code has not been written yet.
#include "sys/sdl_input/input.h"

void IN_Frame() {}
void IN_FrameEnd() {}
void IN_Restart_f() {}
