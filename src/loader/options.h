// The loader's command line.
#pragma once

#include <span>

namespace Loader {

struct Options {
    int verbosity = 0;
    bool debug = false;
    int inheritedSocket = -1; // the module's socket end, as the engine passed it
    int moduleSocket = -1;    // the number under which the module expects it

    // The module's path and its own arguments. The array they lie in ends with a null pointer.
    std::span<char*> moduleArguments;
};

// Reads `[-g] [-v...] [-B RUNTIME] [-e] -i MODULE_SOCKET:INHERITED_SOCKET -- MODULE [ARGUMENT...]`, the arguments
// after the program's name. Throws std::invalid_argument for anything else.
Options ParseOptions(std::span<char*> arguments);

} // namespace Loader
