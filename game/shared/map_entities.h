// The entities that a map's author placed, read from its entity text.
#pragma once

#include <glm/vec3.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

// A key that is missing, or does not hold finite numbers, gives the fallback.
struct MapEntity {
    std::map<std::string, std::string, std::less<>> values;

    std::string_view Text(std::string_view key) const;
    float Number(std::string_view key, float fallback = 0) const;
    glm::vec3 Vector(std::string_view key, const glm::vec3& fallback = glm::vec3(0)) const;

    std::string_view ClassName() const { return Text("classname"); }

    // N when "model" is "*N".
    std::optional<int> InlineModel() const;
};

// Reads `{ "key" "value" ... }` groups up to the first one that is malformed.
std::vector<MapEntity> ParseMapEntities(std::string_view text);

} // namespace Game
