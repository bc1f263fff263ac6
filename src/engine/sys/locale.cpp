// The process's locale.
#include "sys/locale.h"

#include "core/log/log.h"

#include <clocale>

namespace {

// The environment's locale, with its character set replaced.
bool SetUtf8VariantOfEnvironment()
{
    const char* const fromEnvironment = std::setlocale(LC_CTYPE, "");
    if (!fromEnvironment) {
        return false;
    }
    // Copied because a later setlocale may overwrite the string it returned.
    std::string name = fromEnvironment;
    // "de_DE.ISO-8859-1" becomes "de_DE.UTF-8"; whatever follows the last dot goes, a modifier
    // such as "@euro" included.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) {
        name = name.substr(0, dot) + ".UTF-8";
    }
    return std::setlocale(LC_CTYPE, name.c_str());
}

} // namespace

void Sys::SetUtf8Locale()
{
    // A refused name leaves the locale as it was, so the first accepted one wins.
    for (const char* name : {"C.UTF-8", "UTF-8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name)) {
            return;
        }
    }
    if (!SetUtf8VariantOfEnvironment()) {
        // The attempt above may have left the environment's own locale in force.
        std::setlocale(LC_CTYPE, "C");
        Log::Warn("Could not set locale to UTF-8, unicode characters may not display correctly");
    }
}
