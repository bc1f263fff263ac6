// Parses the argument list with which the engine starts a sandboxed module.
#include "options.h"

#include <unistd.h>

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Loader {
namespace {

// The command line is consumed from the front: each call here shortens the caller's span, so
// ParseOptions, its option values and the final remainder share one position in the list. Options
// run up to "--", and what is left then is the module's own command line, still pointing into the
// caller's array. Bad input throws std::invalid_argument.
std::string_view TakeArgument(std::span<char*>& arguments)
{
    if (arguments.empty()) {
        throw std::invalid_argument("the argument list ends before the module's path");
    }
    const std::string_view argument = arguments.front();
    arguments = arguments.subspan(1);
    return argument;
}

int ParseDescriptor(std::string_view text)
{
    int descriptor = -1;
    const char* const end = text.data() + text.size();
    // Empty text and a number too large for an int leave the -1 in place, so the second test
    // refuses them. In "7x" parsing stops at the x, short of the end.
    if (std::from_chars(text.data(), end, descriptor).ptr != end || descriptor <= STDERR_FILENO) {
        throw std::invalid_argument("bad descriptor number '" + std::string(text) + "'");
    }
    return descriptor;
}

void ParseSocketMapping(std::string_view mapping, Options& options)
{
    const size_t colon = mapping.find(':');
    if (colon == std::string_view::npos) {
        throw std::invalid_argument("bad descriptor mapping '" + std::string(mapping) + "'");
    }
    // The module's number comes first: "5:9" means that inherited descriptor 9 is to become 5.
    options.moduleSocket = ParseDescriptor(mapping.substr(0, colon));
    options.inheritedSocket = ParseDescriptor(mapping.substr(colon + 1));
}

bool IsVerbosityOption(std::string_view option)
{
    return option.starts_with("-v") && option.find_first_not_of('v', 1) == std::string_view::npos;
}

} // namespace

Options ParseOptions(std::span<char*> arguments)
{
    Options options;
    for (std::string_view option = TakeArgument(arguments); option != "--"; option = TakeArgument(arguments)) {
        if (option == "-g") {
            options.debug = true;
        } else if (option == "-i") {
            ParseSocketMapping(TakeArgument(arguments), options);
        } else if (option == "-B") {
            TakeArgument(arguments); // a static executable brings its own runtime
        } else if (IsVerbosityOption(option)) {
            // The length less the dash, so "-vvv" adds 3, as three separate "-v" would.
            options.verbosity += static_cast<int>(option.size()) - 1;
        } else if (option != "-e") { // lets the module handle its own faults, which it always may
            throw std::invalid_argument("unknown option '" + std::string(option) + "'");
        }
    }

    // ParseDescriptor never yields -1, so that value means no mapping was given.
    if (options.moduleSocket == -1 || arguments.empty()) {
        throw std::invalid_argument("a descriptor mapping (-i) and a module are required");
    }
    options.moduleArguments = arguments;
    return options;
}

} // namespace Loader
