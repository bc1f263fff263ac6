// Adding the lights of the back end's view to its opaque surfaces, one pass for each interaction.
#pragma once

void RB_RenderInteractions();
void RB_RenderInteractionsShadowMapped();
