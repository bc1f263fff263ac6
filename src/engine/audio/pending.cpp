// Entry points whose code has not been written yet.
#include "audio/audio.h"

bool Audio::Init()
{
    return true;
}
void Audio::Shutdown() {}
void Audio::RunFrame() {}
void Audio::StopAllSounds() {}
