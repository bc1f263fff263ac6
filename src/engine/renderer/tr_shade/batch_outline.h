// The wireframe that r_showTris, r_showBatches and r_showLightBatches lay over a batch.
#pragma once

// Draws the batch's edges if one of those cvars asks for them. The stage iterator must have run.
void Tess_DrawOutline();
