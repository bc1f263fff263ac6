// The beginning of a game.
#pragma once

// Makes the connection active with cl.snap, unless the server does not count the client as active yet.
void CL_FirstSnapshot();
