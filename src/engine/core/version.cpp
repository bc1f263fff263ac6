// The version texts; the build supplies their parts.
#include "core/version.h"

#include "core/text/format.h"
#include "platform/platform.h"

namespace Version {
namespace {

std::string Describe(std::string_view release)
{
    return Str::Format("%s %s %s %s %s", PRODUCT_NAME, release, Platform::Name(), "x86_64", HALVANE_BUILD_DATE);
}

} // namespace

std::string_view Release()
{
    return HALVANE_RELEASE;
}

std::string Banner()
{
    return Describe(HALVANE_RELEASE);
}

std::string Full()
{
    return Describe(HALVANE_RELEASE "+" HALVANE_REVISION);
}

} // namespace Version
