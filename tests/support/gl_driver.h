// Keeps the system's graphics libraries from failing the leak check.
#pragma once

namespace Support {

// Closing the last window unloads Mesa's driver, and what its statics point to then looks leaked. After this call the
// driver that is loaded now stays, which also makes the next window open sooner.
void KeepGLDriverLoaded();

} // namespace Support
