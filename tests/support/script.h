// Runs command text as the console would.
#pragma once

#include "core/command/command.h"
#include "support/log_capture.h"

namespace Support {

// What the text printed.
inline std::string RunScript(std::string_view text)
{
    const Support::LogCapture log;
    Cmd::BufferCommandText(text, true);
    Cmd::ExecuteCommandBuffer();
    return log.Text();
}

} // namespace Support
