// Writes sound as a RIFF WAVE file.
#pragma once

#include <span>
#include <string>

namespace Content {

// 16-bit mono, the form that OpenAL can place in the world. Samples are clamped to the range from -1 to 1.
std::string WavFile(std::span<const float> samples, int sampleRate);

} // namespace Content
