// Runs command text as the console would.
#pragma once

#include "core/command/command.h"
#include "core/script/delay.h"
#include "support/log_capture.h"

#include <chrono>
#include <thread>

namespace Support {

// What the text printed.
inline std::string RunScript(std::string_view text)
{
    const Support::LogCapture log;
    Cmd::BufferCommandText(text, true);
    Cmd::ExecuteCommandBuffer();
    return log.Text();
}

// Runs the buffer, then lets pass the few frames and milliseconds that the delays of a test wait for.
inline void RunWithDelaysDue()
{
    Cmd::ExecuteCommandBuffer();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int frame = 0; frame < 3; frame++) {
        Cmd::RunDueDelays();
        Cmd::ExecuteCommandBuffer();
    }
}

} // namespace Support
