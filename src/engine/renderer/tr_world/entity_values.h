// Reading the keys and values of the entity text.
#pragma once

#include "core/text/strings.h"

#include <glm/vec3.hpp>

#include <cstdio>
#include <span>
#include <string>

// Components for which the text has no number stay as they are.
inline void R_ScanVector(const std::string& text, glm::vec3& vector)
{
    std::sscanf(text.c_str(), "%f %f %f", &vector.x, &vector.y, &vector.z);
}

// A row of a table of keys.
template <typename Target>
struct EntityKey {
    std::string_view name;
    void (*apply)(Target& target, const std::string& value);
};

// Keys ignore case; an unknown one does nothing.
template <typename Target>
void R_ApplyEntityKey(std::span<const EntityKey<Target>> keys, Target& target, std::string_view key,
                      const std::string& value)
{
    for (const EntityKey<Target>& known : keys) {
        if (Str::IsIEqual(known.name, key)) {
            known.apply(target, value);
        }
    }
}
