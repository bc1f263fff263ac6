// The program's command line.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Sys {

struct cmdlineArgs_t {
    enum class Request { Run, ShowHelp, ShowVersion };

    Request request = Request::Run;
    std::string homePath;
    std::string libPath;
    std::vector<std::string> pakPaths;
    bool resetConfig = false;
    std::map<std::string, std::string> cvars;
    std::string commands; // one per line
    std::string uri;
};

// Both take the arguments after the program's name.
using ArgumentList = std::span<const std::string_view>;

// What it does not understand is a warning.
cmdlineArgs_t ParseCommandLine(ArgumentList arguments);

// Each argument after a blank, with passwords replaced by "***".
std::string CommandLineForLog(ArgumentList arguments);

std::string UsageText(std::string_view programName);

} // namespace Sys
