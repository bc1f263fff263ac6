// Finding the surfaces that each light reaches.
#pragma once

// Appends the current view's interactions to the frame's; tr.refdef.interactionsIssued never passes MAX_INTERACTIONS.
void R_AddLightInteractions();
