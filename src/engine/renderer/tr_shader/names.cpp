// The names of materials and tables: how they are cut and hashed.
#include "renderer/tr_shader/names.h"

#include <cstdint>

#include "core/text/strings.h"
#include "renderer/tr_shader/expression.h"

// Reduces names to the form used for lookup and spreads them over hash buckets, without keeping
// any state.
std::string_view MaterialLookupName(std::string_view name)
{
    name = name.substr(0, MATERIAL_NAME_SIZE - 1);
    const size_t last = name.find_last_of("./");
    const bool hasExtension = last != std::string_view::npos && last > 0 && name[last] == '.';
    return hasExtension ? name.substr(0, last) : name;
}

size_t MaterialNameHash(std::string_view name, size_t buckets)
{
    constexpr uint32_t FIRST_WEIGHT = 119;

    uint32_t hash = 0;
    uint32_t weight = FIRST_WEIGHT;
    for (const char c : name.substr(0, name.find('.'))) {
        // The signed cast makes bytes above 127 hash alike whether plain char is signed or not.
        const auto folded = static_cast<signed char>(c == '\\' ? '/' : Str::ToLower(c));
        hash += weight++ * static_cast<uint32_t>(folded);
    }
    // The mask works as a remainder only for powers of two. For "a" and 1024 buckets, 97 * 119 =
    // 11543, the shifts turn it into 11548, and the bucket is 284.
    return (hash ^ (hash >> 10) ^ (hash >> 20)) & (buckets - 1);
}
