// Drawing one frame: the client game module's world and user interface, then the console.
#pragma once

extern bool scr_initialized;

// Draws nothing while the client game module is not running, or when called from within a frame.
void SCR_UpdateScreen();

// The same; the picture can also become the next frame of the video being recorded.
void SCR_DrawFrame(bool captureVideo);
