// The capture test, which lets the player hear the microphone.
#pragma once

#include "audio/al/devices.h"

namespace Audio {

// The test counts as running even when no device could be opened.
void StartCaptureTest();
void StopCaptureTest();

// Streams what has been captured; once per frame.
void UpdateCaptureTest();

// Null unless the test has opened one.
const AL::CaptureDevice* GetCaptureDevice();

} // namespace Audio
