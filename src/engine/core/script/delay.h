// Commands that "delay" has put off.
#pragma once

namespace Cmd {

// Counts a frame and moves the commands that are due to the end of the command buffer.
void RunDueDelays();

} // namespace Cmd
