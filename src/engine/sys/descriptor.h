// Writing to a raw descriptor.
#pragma once

#include <string_view>
#include <system_error>

namespace Sys {

// Writes everything, waiting where the descriptor is non-blocking.
std::error_code WriteAll(int descriptor, std::string_view bytes);

} // namespace Sys
