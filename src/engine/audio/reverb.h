// The reverb slots, through which every sound placed in the world is also heard.
#pragma once

#include "audio/al/objects.h"

namespace Audio {

void InitReverb();

// No source may be left.
void ShutdownReverb();

// Sets the slots' gains; once per frame.
void UpdateReverb();

// Connects the source's sends to the slots, or disconnects them.
void ConnectReverb(AL::Source& source, bool connected);

} // namespace Audio
