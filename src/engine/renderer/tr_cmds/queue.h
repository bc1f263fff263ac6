// The parts of the command queue that only the frame code, start-up and the render thread use.
#pragma once

#include "renderer/tr_common/frame/render_command.h"

// Runs a list on the calling thread, which must hold the context. An error ends the list and is kept for the main
// thread to raise.
void RB_ExecuteRenderCommands(const RenderCommand* list);

// Appends the swap, for which room is always kept. The list must be issued next.
void R_QueueSwapBuffers(bool present);

// The time that the last finished list took, once.
int R_TakeBackEndMsec();
