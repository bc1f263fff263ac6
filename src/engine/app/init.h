// The order in which the engine's services start.
#pragma once

// Once, after the configuration has been read and the hunk reserved.
void Com_Init();
