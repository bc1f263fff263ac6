// What all parts of the audio system share: whether it runs, its logger and its settings.
#pragma once

#include "audio/audio.h"
#include "core/cvar/cvar.h"
#include "core/log/log.h"

#include <cmath>

namespace Audio {

extern bool initialized;
extern const Log::Logger audioLogs;

using UnitCvar = Cvar::Range<Cvar::Cvar<float>>; // from 0 to 1

extern UnitCvar masterVolume;
extern UnitCvar effectsVolume;
extern UnitCvar musicVolume;
extern UnitCvar dopplerExaggeration;
extern UnitCvar reverbIntensity;
extern Cvar::Cvar<bool> muteWhenMinimized;
extern Cvar::Cvar<bool> muteWhenUnfocused;
extern Cvar::Cvar<bool> checkAllCalls;
extern Cvar::Cvar<std::string> deviceName;
extern Cvar::Cvar<std::string> captureDeviceName;
extern Cvar::Cvar<std::string> availableDevices;
extern Cvar::Cvar<std::string> availableCaptureDevices;

// The gain for a volume slider's position; 0 and 1 map to themselves.
float SliderToGain(float volume);

constexpr bool IsValidEntity(int entityNum)
{
    return entityNum >= 0 && entityNum < MAX_SOUND_ENTITIES;
}

inline bool IsValidVector(const glm::vec3& v)
{
    return !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z);
}

} // namespace Audio
