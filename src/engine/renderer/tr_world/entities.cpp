// The entity text, and the settings in its first entity.
#include "renderer/tr_world/entities.h"

#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "core/text/script_tokens.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_world/entity_values.h"
#include "renderer/tr_world/light_entities.h"
#include "renderer/tr_world/load_steps.h"

#include <algorithm>

namespace {

// Copies the map's entity text into the world and takes settings from its first entity, some into
// the world and others into the global tr. The rest of the text goes on to the light parser, so
// the world entity has to be read first. R_GetEntityToken later walks the same copy from its
// beginning, with its own position that is kept in the world.
constexpr glm::vec3 DEFAULT_GRID_SIZE(64, 64, 128);
constexpr float MAX_MAP_OVERBRIGHT_BITS = 3;

void SetGridSize(world_t& world, const std::string& value)
{
    R_ScanVector(value, world.lightGridSize);
}

void SetAmbientColor(world_t&, const std::string& value)
{
    // A positive r_forceAmbient wins over the map, whose colour is then ignored.
    if (r_forceAmbient->value <= 0) {
        R_ScanVector(value, tr.ambientLight);
        tr.ambientLight *= r_ambientScale->value;
    }
}

// Reached from two different keys. Neither can switch the feature off again, so their order in the
// text does not matter.
void EnableDeluxeMapping()
{
    Log::Debug("map features directional light mapping");
    tr.worldDeluxeMapping = true;
}

void SetDeluxeMapping(world_t&, const std::string& value)
{
    if (value == "1") {
        EnableDeluxeMapping();
    }
}

void ReadCompilerOptions(world_t&, const std::string& value)
{
    if (value.find("-deluxe") != std::string::npos) {
        EnableDeluxeMapping();
    }
}

void SetOverBrightBits(world_t&, const std::string& value)
{
    const float bits = Str::ToFloat(value);
    // Limited while still a float, since converting one that is too large for an int is undefined.
    // The fraction is cut off: "2.7" gives 2, "9" gives 3 and "-1" gives 0.
    tr.mapOverBrightBits = bits > 0 ? static_cast<int>(std::min(bits, MAX_MAP_OVERBRIGHT_BITS)) : 0;
}

void SetHDR(world_t&, const std::string& value)
{
    if (value == "1") {
        Log::Debug("map features HDR light mapping");
        tr.worldHDR = true;
    }
}

void CheckClassName(world_t&, const std::string& value)
{
    // Only a warning; the other keys are applied all the same.
    if (!Str::IsIEqual(value, "worldspawn")) {
        Log::Warn("expected worldspawn found '%s'", value);
    }
}

constexpr EntityKey<world_t> WORLD_KEYS[] = {
    {"gridsize", SetGridSize},
    {"_color", SetAmbientColor},
    {"ambientColor", SetAmbientColor},
    {"deluxeMapping", SetDeluxeMapping},
    {"mapOverBrightBits", SetOverBrightBits},
    {"_mv3map2_cmdline", ReadCompilerOptions},
    {"hdrRGBE", SetHDR},
    {"classname", CheckClassName},
};

// False when the value is so wrong that the rest of the entity is not read.
bool ApplyWorldKey(world_t& world, const std::string& key, const std::string& value)
{
    const size_t semicolon = value.find(';');
    // Only the beginning is compared, so keys with something after the name, such as a number,
    // match too. Unlike the keys in the table, these are case-sensitive.
    if (key.starts_with("vertexremapshader")) {
        // Checked, but it has no effect.
        if (semicolon == std::string::npos) {
            Log::Warn("no semi colon in vertexshaderremap '%s'", value);
            return false;
        }
    } else if (key.starts_with("remapshader")) {
        if (semicolon == std::string::npos) {
            Log::Warn("no semi colon in shaderremap '%s'", value);
            return false;
        }
        // "a;b" remaps a to b.
        R_RemapShader(value.substr(0, semicolon).c_str(), value.substr(semicolon + 1).c_str(), "0");
    } else {
        R_ApplyEntityKey<world_t>(WORLD_KEYS, world, key, value);
    }
    return true;
}

// Returns the text that follows it.
const char* ParseWorldEntity(world_t& world)
{
    const char* cursor = world.entityString;
    while (true) {
        // A key may begin on a later line, but its value must stand on the same line. A key
        // without one gives an empty value and is skipped.
        const std::string key = COM_ParseExt2(&cursor, true);
        if (key.empty()) {
            Log::Warn("unexpected end of entities string while parsing worldspawn");
            return cursor;
        }
        if (key == "}") {
            return cursor;
        }
        if (key == "{") {
            continue;
        }
        const std::string value = COM_ParseExt2(&cursor, false);
        if (!value.empty() && !ApplyWorldKey(world, key, value)) {
            return cursor;
        }
    }
}

} // namespace

void R_LoadEntities(const WorldFile::Reader& file, world_t& world)
{
    Log::Debug("...loading entities");
    world.lightGridSize = DEFAULT_GRID_SIZE;

    const std::string_view text = file.Entities();
    // The extra byte ends the string. Nothing here writes it, so it relies on R_HunkArray handing
    // out zeroed memory.
    const std::span<char> terminated = R_HunkArray<char>(text.size() + 1);
    std::ranges::copy(text, terminated.begin());
    world.entityString = terminated.data();
    world.entityReadPosition = world.entityString;

    world.lights = R_ParseLightEntities(ParseWorldEntity(world));
}

bool R_GetEntityToken(char* buffer, int size)
{
    if (!tr.world) {
        Mv_strncpyz(buffer, "", size);
        return false;
    }
    // A reference, so that parsing moves the position kept in the world and the next call carries
    // on from there.
    const char*& cursor = tr.world->entityReadPosition;
    const char* token = COM_ParseExt2(&cursor, true);
    Mv_strncpyz(buffer, token, size);
    // Either sign means the end. An empty quoted string also yields an empty token, and so ends
    // the walk as well.
    if (!cursor || !*token) {
        cursor = tr.world->entityString;
        return false;
    }
    return true;
}
