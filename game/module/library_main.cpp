// The entry point of a module that runs on a thread of the engine.
#include "module/module.h"

extern "C" [[gnu::visibility("default")]] void vmMain(int socket)
{
    Module::Run(socket);
}
