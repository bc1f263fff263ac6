// The time at which the game is drawn: the client's estimate of the server's clock, or the position in a demo.
#pragma once

// Once per frame. Takes the first snapshot of a game, sets cl.serverTime, and reads a demo up to that time.
void CL_SetCGameTime();
