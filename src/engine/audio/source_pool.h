// The fixed pool of OpenAL sources on which all sounds play, and the slots of streamed sounds.
#pragma once

#include "audio/sound.h"

namespace Audio {

constexpr int NUM_SOURCES = 128;
constexpr int DEFAULT_PRIORITY = 1;

constexpr int CAPTURE_STREAM = 128;
constexpr int NUM_STREAMS = CAPTURE_STREAM + 1;

void InitSounds();
void ShutdownSounds();

// Starts the sound. In a full pool it takes the source of the first sound with the lowest priority, unless that is
// above its own; the pool holds the sound until the update after it has stopped.
void AddSound(std::shared_ptr<Emitter> emitter, std::shared_ptr<Sound> sound, int priority = DEFAULT_PRIORITY);

// Runs the frame step of every sound, and frees the sources and stream slots of those that have stopped.
void UpdateSounds();
void StopSounds();

// Appends a block to the stream in a slot, which is heard at the listener.
void StreamData(int slot, const AudioData& block, float gain);

} // namespace Audio
