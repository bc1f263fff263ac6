// Adding the lights of the back end's view to its opaque surfaces, one pass for each interaction.
//
// Both leave no batch open, and the world's model-view matrix and the view's scissor loaded.
#pragma once

void RB_RenderInteractions();

// Draws each light's shadow maps before its passes. Without shadow maps it is the same as the other.
void RB_RenderInteractionsShadowMapped();
