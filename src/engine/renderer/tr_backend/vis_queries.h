// The occlusion queries behind the scene's visibility tests.
#pragma once

// Collects the results that are ready and measures again, against the depth of the back end's view. Never waits.
void RB_RunVisTests();
