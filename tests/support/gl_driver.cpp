// Keeps the system's graphics libraries from failing the leak check.
#include "support/gl_driver.h"

#include <dlfcn.h>

#ifdef HALVANE_SANITIZED
// SDL connects to the desktop's message bus, whose library loses a buffer when SDL stops and starts again.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1\n";
}

// The sanitizer misreads the bounds of the driver's thread-local storage, and its leak check then crashes now and then.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

namespace Support {

void KeepGLDriverLoaded()
{
    dlopen("libgallium_dri.so", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace Support
