// Turns SDL's events into the engine's. The client starts and stops it through client/services.h. Main thread only.
#pragma once

// Polls SDL and queues the events; called several times per frame.
void IN_Frame();

// After the frame's last poll: input is no longer dropped.
void IN_FrameEnd();
