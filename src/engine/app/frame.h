// One frame of the engine.
#pragma once

void Com_Frame();

// Before anything but the engine sets them: the frame-rate caps take a floor for everyone but the player.
void Com_KeepPlayableFrameRates();
