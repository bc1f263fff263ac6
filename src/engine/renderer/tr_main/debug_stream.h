// The navigation debug drawing that the client game module sends as a byte stream.
#pragma once

#include <vector>

// Keeps the stream for the next view that is drawn with r_debugSurface.
void RE_SendBotDebugDrawCommands(std::vector<char> stream);

// Draws the stream over the view that was queued last, and forgets it. Waits for the render thread.
void R_DrawDebugStream();
