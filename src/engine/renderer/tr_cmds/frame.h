// The two entry points between which a frame is drawn. Both do nothing while the renderer is not registered.
#pragma once

// Applies the settings that change between frames and reports OpenGL errors.
void RE_BeginFrame();

// Applies changed window settings, and has the frame drawn and shown. Either output may be null. With a render thread
// the back end's time is that of the frame before.
void RE_EndFrame(int* frontEndMsec, int* backEndMsec);

// Whether r_drawBuffer asks for drawing straight into the visible picture, which is then never swapped.
bool R_DrawsToFrontBuffer();
