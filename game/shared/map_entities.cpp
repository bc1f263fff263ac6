// Parses a map's entity text.
#include "shared/map_entities.h"

#include "core/text/script_tokens.h"
#include "core/text/strings.h"

#include <cmath>
#include <cstdlib>
#include <span>

namespace Game {
namespace {

bool ParseNumbers(const std::string& text, std::span<float> numbers)
{
    const char* position = text.c_str();
    for (float& number : numbers) {
        char* end = nullptr;
        // strtof skips leading white space and leaves end at position when it finds no number, so
        // "10 20" fails as a vector on the third pass. Text after the last number is ignored.
        number = std::strtof(position, &end);
        if (end == position || !std::isfinite(number)) {
            return false;
        }
        position = end;
    }
    return true;
}

// Reads what follows an opening brace.
std::optional<MapEntity> ParseEntity(const char*& position)
{
    MapEntity entity;
    while (position) {
        std::string key = COM_ParseExt(&position, true);
        if (key == "}") {
            return entity;
        }
        // The value has to stand on the key's line, and a repeated key keeps its last value. The
        // key is already a string of its own, so this second parser call cannot overwrite it.
        entity.values[std::move(key)] = COM_ParseExt(&position, false);
    }
    return std::nullopt;
}

} // namespace

std::string_view MapEntity::Text(std::string_view key) const
{
    const auto found = values.find(key);
    // The view points into values, so it holds only while the entity lives and that entry is
    // unchanged.
    return found == values.end() ? std::string_view() : found->second;
}

float MapEntity::Number(std::string_view key, float fallback) const
{
    // Stays unset when there is nothing to parse, so it is read only after ParseNumbers has
    // succeeded.
    float number;
    return ParseNumbers(std::string(Text(key)), {&number, 1}) ? number : fallback;
}

glm::vec3 MapEntity::Vector(std::string_view key, const glm::vec3& fallback) const
{
    float numbers[3];
    return ParseNumbers(std::string(Text(key)), numbers) ? glm::vec3(numbers[0], numbers[1], numbers[2]) : fallback;
}

std::optional<int> MapEntity::InlineModel() const
{
    const std::string_view model = Text("model");
    return model.starts_with('*') ? Str::ParseInt(model.substr(1)) : std::nullopt;
}

std::vector<MapEntity> ParseMapEntities(std::string_view text)
{
    // The parser walks a C string, but a string_view need not end in a null, hence the copy.
    const std::string terminated(text);
    const char* position = terminated.c_str();
    std::vector<MapEntity> entities;
    while (std::string_view(COM_ParseExt(&position, true)) == "{") {
        std::optional<MapEntity> entity = ParseEntity(position);
        // The text ended before the closing brace. The half-read entity is dropped and those
        // before it are kept.
        if (!entity) {
            break;
        }
        entities.push_back(std::move(*entity));
    }
    return entities;
}

} // namespace Game
