// The SDL window and its OpenGL context, as shared between the files of this folder. The renderer's view of them is
// renderer/tr_common/gl/window_system.h.
#pragma once

// Makes the context current on the calling thread, or gives it up.
void GLimp_SetContextCurrent(bool current);
