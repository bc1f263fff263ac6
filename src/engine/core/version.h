// What the program calls itself.
#pragma once

#include <string>
#include <string_view>

namespace Version {

inline constexpr char PRODUCT_NAME[] = "Vostrel";

// "0.1.0"
std::string_view Release();

// Product, release, platform, architecture and build date.
std::string Banner();

// The banner with the source revision after the release.
std::string Full();

} // namespace Version
