// The frame steps of the entities' loops, whose requests audio.h declares.
#pragma once

namespace Audio {

// Before the sounds' update: fades out the loops that were not requested, and restarts those whose sample changed.
void ApplyEntityLoopRequests();

// After it: every loop has to be requested again, and those that lost their source are forgotten.
void EndEntityLoopFrame();

void ShutdownEntityLoops();

} // namespace Audio
