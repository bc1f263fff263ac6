// Turns SDL's events into the engine's.
#pragma once

// Polls SDL and queues the events; called several times per frame.
void IN_Frame();

// After the frame's last poll: input is no longer dropped, and binding commands that waited for SDL are buffered.
void IN_FrameEnd();

// The command "in_restart".
void IN_Restart_f();
