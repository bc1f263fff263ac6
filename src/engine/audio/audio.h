// The audio system, as the client drives it.
#pragma once

namespace Audio {

// True at once when it is running already.
bool Init();
void Shutdown();

// Both do nothing unless it is running.
void RunFrame();
void StopAllSounds();

} // namespace Audio
