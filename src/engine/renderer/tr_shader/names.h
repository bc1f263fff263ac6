// The names of materials and tables: how they are cut and hashed.
#pragma once

#include <cstddef>
#include <string_view>

// The first 63 characters, without an extension. A dot in a directory or at the very start begins no extension.
std::string_view MaterialLookupName(std::string_view name);

// Ignores case and everything from the first dot on. `buckets` is a power of two.
size_t MaterialNameHash(std::string_view name, size_t buckets);
