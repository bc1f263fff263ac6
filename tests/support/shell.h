// Runs the independent tools that tests compare the engine with.

#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace Support {

// The command's standard output. Throws when it fails.
inline std::string Shell(const std::string& command)
{
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    for (int c; pipe && (c = std::fgetc(pipe)) != EOF;) {
        output += static_cast<char>(c);
    }
    if (!pipe || pclose(pipe) != 0) {
        throw std::runtime_error("command failed: " + command);
    }
    return output;
}

} // namespace Support
