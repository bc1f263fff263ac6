// The audio system's settings and its volume curve.
#include "audio/state.h"

#include <algorithm>

namespace Audio {

// Defines the settings and state shared by the audio code, and turns slider positions into gains.
// The flag starts out false, and StreamData ignores its blocks while it is. The float settings are
// ranges whose last two arguments are the bounds 0 and 1, the interval over which SliderToGain
// follows its curve.
bool initialized = false;
const Log::Logger audioLogs("audio");

UnitCvar masterVolume("audio.volume.master", "the global audio volume", Cvar::ARCHIVE, 0.8f, 0, 1);
UnitCvar effectsVolume("audio.volume.effects", "the volume of the effects", Cvar::NONE, 0.8f, 0, 1);
UnitCvar musicVolume("audio.volume.music", "the volume of the music", Cvar::NONE, 0.8f, 0, 1);
UnitCvar dopplerExaggeration("audio.dopplerExaggeration", "controls the pitch change of the doppler effect",
                             Cvar::ARCHIVE, 0.4f, 0, 1);
UnitCvar reverbIntensity("audio.reverbIntensity", "the intensity of the reverb effects", Cvar::ARCHIVE, 1, 0, 1);

Cvar::Cvar<bool> muteWhenMinimized("audio.muteWhenMinimized", "should the game be muted when minimized", Cvar::NONE,
                                   false);
Cvar::Cvar<bool> muteWhenUnfocused("audio.muteWhenUnfocused", "should the game be muted when not focused", Cvar::NONE,
                                   false);
Cvar::Cvar<bool> checkAllCalls("audio.al.checkAllCalls", "check all OpenAL calls for errors", Cvar::NONE, false);

Cvar::Cvar<std::string> deviceName("audio.al.device", "the OpenAL device to use", Cvar::ARCHIVE, "");
Cvar::Cvar<std::string> captureDeviceName("audio.al.captureDevice", "the OpenAL capture device to use", Cvar::ARCHIVE,
                                          "");
Cvar::Cvar<std::string> availableDevices("audio.al.availableDevices", "the available OpenAL devices", Cvar::NONE, "");
Cvar::Cvar<std::string> availableCaptureDevices("audio.al.availableCaptureDevices",
                                                "the available capture OpenAL devices", Cvar::NONE, "");

// (10^(v²/3) − 1) / (10^(1/3) − 1), with the divisor folded into the two constants.
float SliderToGain(float volume)
{
    // The ends are returned exactly, without the rounding error of the folded constants, and
    // positions outside the range are clamped.
    if (volume <= 0 || volume >= 1) {
        return std::clamp(volume, 0.0f, 1.0f);
    }
    // A position of 0.5 gives 10^(0.0833 − 0.0624) − 0.8662, about 0.18, and 0.8 gives about 0.55.
    // Close to 0 the two terms nearly cancel, so the maximum keeps a rounding error from making
    // the gain negative.
    return std::max(std::pow(10.0f, 0.33333334f * volume * volume - 0.06236937f) - 0.8662248f, 0.0f);
}

} // namespace Audio
