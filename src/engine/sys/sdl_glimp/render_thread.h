// The end of the render thread. The rest of its interface is in renderer/tr_common/gl/window_system.h.
#pragma once

// Waits for the thread's last list and ends it, if there is one. Afterwards no thread holds the context.
void GLimp_ShutdownRenderThread();
