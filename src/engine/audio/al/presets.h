// The standard EFX reverb presets, by their names in lower case.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Audio::AL {

// The parameters of the EAX reverb effect, but for its pan vectors and its room rolloff.
struct ReverbEffectPreset {
    float density;
    float diffusion;
    float gain;
    float gainHF;
    float gainLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    float reflectionsGain;
    float reflectionsDelay;
    float lateReverbGain;
    float lateReverbDelay;
    float echoTime;
    float echoDepth;
    float modulationTime;
    float modulationDepth;
    float airAbsorptionGainHF;
    float hfReference;
    float lfReference;
    int decayHFLimit;
};

extern std::map<std::string, ReverbEffectPreset, std::less<>> presets;

// Fills the table, once per process.
void InitEffectPresets();

// Null unless the name matches exactly.
const ReverbEffectPreset* GetPresetByName(std::string_view name);

} // namespace Audio::AL
