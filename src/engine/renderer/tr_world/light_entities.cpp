// Reads the light entities.
#include "renderer/tr_world/light_entities.h"

#include "core/error.h"
#include "core/log/log.h"
#include "core/text/script_tokens.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_world/entity_values.h"

#include <glm/mat3x3.hpp>

#include <algorithm>

namespace {

constexpr float DEFAULT_RADIUS = 300;

constexpr glm::quat NO_ROTATION(1, glm::vec3(0));

// Calls onPair(key, value) for each pair and onEnd(isLight) for each closing brace, up to the end of the text or its
// first error. Returns the number of whole entities.
int ForEachEntity(const char* cursor, const auto& onPair, const auto& onEnd)
{
    // The count rises only after a closing brace, so an entity that the text breaks off is not
    // included.
    for (int count = 0;; count++) {
        // An empty token is the regular end of the text and gives no warning; anything else but a
        // brace ends the reading with one.
        if (const std::string_view brace = COM_ParseExt2(&cursor, true); brace != "{") {
            if (!brace.empty()) {
                Log::Warn("expected { found '%s'", brace);
            }
            return count;
        }

        bool isLight = false;
        for (std::string key; (key = COM_ParseExt2(&cursor, true)) != "}";) {
            if (key.empty()) {
                Log::Warn("EOF without closing bracket");
                Log::Warn("expected } found '%s'", key);
                // onEnd is not called for the unfinished entity. Both passes over the text come
                // through here, so they leave out the same one.
                return count;
            }
            const std::string value = COM_ParseExt2(&cursor, false);
            if (value.empty()) {
                Log::Warn("missing value for key '%s'", key);
                // The key is dropped without a call of onPair, and reading goes on with the next
                // token as a key. A value that is written as an empty string counts as missing
                // too.
                continue;
            }
            // The classname may stand anywhere among the pairs, so the answer is collected here
            // and handed over at the closing brace.
            isLight |= Str::IsIEqual(key, "classname") && Str::IsIEqual(value, "light");
            onPair(key, value);
        }
        onEnd(isLight);
    }
}

// The component that is computed first is a large one, so that dividing by it is safe.
glm::quat QuatFromRotation(const glm::mat3& m)
{
    // For a rotation these are 4 * w times the vector part. A quarter turn about z has m[0] = (0,
    // 1, 0) and m[1] = (-1, 0, 0), hence differences (0, 0, 2) and trace 1; w becomes sqrt(2) / 2
    // = 0.707 and z becomes 2 / (4 * 0.707) = 0.707.
    const glm::vec3 differences(m[1][2] - m[2][1], m[2][0] - m[0][2], m[0][1] - m[1][0]);
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        const float w = std::sqrt(1 + trace) / 2;
        return {w, differences / (4 * w)};
    }

    // Here w is at most 0.5 and may be 0, so the largest diagonal element picks the component to
    // start from. A half turn about x has the diagonal (1, -1, -1) and trace -1: i is 0, x becomes
    // sqrt(4) / 2 = 1, and y, z and w become 0.
    const int i = m[0][0] > m[1][1] && m[0][0] > m[2][2] ? 0 : m[1][1] > m[2][2] ? 1 : 2;
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    glm::vec3 axis;
    axis[i] = std::sqrt(1 + m[i][i] - m[j][j] - m[k][k]) / 2;
    axis[j] = (m[i][j] + m[j][i]) / (4 * axis[i]);
    axis[k] = (m[i][k] + m[k][i]) / (4 * axis[i]);
    return {differences[i] / (4 * axis[i]), axis};
}

// The field is a template argument, so that each instance is a plain function that fits into
// LIGHT_KEYS.
template <glm::vec3 refLight_t::*field>
void SetVector(trRefLight_t& light, const std::string& value)
{
    R_ScanVector(value, light.*field);
}

template <glm::vec3 refLight_t::*field>
void SetProjection(trRefLight_t& light, const std::string& value)
{
    SetVector<field>(light, value);
    // One projection key is enough to make the light projective. SetParallel writes the same
    // field, so the later key in the text decides the type.
    light.rlType = RL_PROJ;
}

void SetRotation(trRefLight_t& light, const std::string& value)
{
    // Numbers that are missing at the end keep their value from the identity. The first three fill
    // m[0], which is a column in glm.
    glm::mat3 m(1);
    std::sscanf(value.c_str(), "%f %f %f %f %f %f %f %f %f", &m[0].x, &m[0].y, &m[0].z, &m[1].x, &m[1].y, &m[1].z,
                &m[2].x, &m[2].y, &m[2].z);
    light.rotation = QuatFromRotation(m);
}

void SetRadius(trRefLight_t& light, const std::string& value)
{
    light.radius = Str::ToFloat(value);
}

void SetRadii(trRefLight_t& light, const std::string& value)
{
    // All three start as the first number, so that a component which R_ScanVector leaves alone
    // does not make the light look non-spherical.
    glm::vec3 radii(Str::ToFloat(value));
    R_ScanVector(value, radii);
    light.radius = radii.x;
    // Only x is kept: "300 200 300" gives a sphere of radius 300 and the warning.
    if (radii != glm::vec3(radii.x)) {
        Log::Warn("non-spherical light\n");
    }
}

void SetScale(trRefLight_t& light, const std::string& value)
{
    // The cvar is an upper limit: with r_lightScale at 1, a value of 2 becomes 1 and 0.5 stays. A
    // light without this key gets the cvar's value from SetDefaults.
    light.scale = std::min(r_lightScale->value, Str::ToFloat(value));
}

// A missing material gives 0, not its defaulted stand-in, so that the light keeps the default falloff of its kind.
void SetAttenuationMaterial(trRefLight_t& light, const std::string& value)
{
    light.attenuationShader = RE_RegisterShader(value.c_str(), RSF_LIGHT_ATTENUATION);
}

void SetParallel(trRefLight_t& light, const std::string& value)
{
    if (value == "1") {
        light.rlType = RL_DIRECTIONAL;
    }
}

void SetNoShadows(trRefLight_t& light, const std::string& value)
{
    // Only the exact text "1" sets the flag, and a later "0" does not clear it.
    light.noShadows |= value == "1";
}

void SetNoRadiosity(trRefLight_t& light, const std::string& value)
{
    light.noRadiosity |= value == "1";
}

// Several names lead to one field. Pairs are applied in the order of the text, so if an entity has
// both "origin" and "light_origin", the later one stays.
constexpr EntityKey<trRefLight_t> LIGHT_KEYS[] = {
    {"origin", SetVector<&refLight_t::origin>},
    {"light_origin", SetVector<&refLight_t::origin>},
    {"light_center", SetVector<&refLight_t::center>},
    {"_color", SetVector<&refLight_t::color>},
    {"light_target", SetProjection<&refLight_t::projTarget>},
    {"light_right", SetProjection<&refLight_t::projRight>},
    {"light_up", SetProjection<&refLight_t::projUp>},
    {"light_start", SetProjection<&refLight_t::projStart>},
    {"light_end", SetProjection<&refLight_t::projEnd>},
    {"rotation", SetRotation},
    {"light_rotation", SetRotation},
    {"light", SetRadius},
    {"_light", SetRadius},
    {"light_radius", SetRadii},
    {"light_scale", SetScale},
    {"texture", SetAttenuationMaterial},
    {"parallel", SetParallel},
    {"noshadows", SetNoShadows},
    {"noradiosity", SetNoRadiosity},
};

void SetDefaults(trRefLight_t& light)
{
    light.rlType = RL_OMNI;
    light.rotation = NO_ROTATION;
    light.color = glm::vec3(1);
    light.scale = r_lightScale->value;
    light.radius = DEFAULT_RADIUS;
    light.fromWorld = true;
}

// The first pass, which only counts, because the records are allocated in one piece before
// anything is stored.
int CountLights(const char* entities)
{
    int lights = 0;
    const auto ignorePair = [](const std::string&, const std::string&) {};
    const int others = ForEachEntity(entities, ignorePair, [&](bool isLight) { lights += isLight; });
    // The one that is added is the world's own entity, which comes before this text.
    Log::Debug("%i total entities counted", 1 + others);
    Log::Debug("%i total lights counted", lights);
    return lights;
}

} // namespace

std::span<trRefLight_t> R_ParseLightEntities(const char* entities)
{
    // Whether an entity is a light is known only at its end, so every entity writes into the next light's record, and
    // maps may rely on what the others leave there. The spare record is for the entities after the last light.
    const int numLights = CountLights(entities);
    const std::span<trRefLight_t> records = R_HunkArray<trRefLight_t>(numLights + 1);
    const std::span<trRefLight_t> lights = records.first(numLights);
    // Defaults go in before any pair is applied, so that they never overwrite a key. The spare
    // record gets none, as it is not returned.
    std::ranges::for_each(lights, SetDefaults);

    int parsed = 0;
    const auto applyPair = [&](const std::string& key, const std::string& value) {
        // `parsed` never exceeds numLights, so the index reaches the spare record at most.
        R_ApplyEntityKey<trRefLight_t>(LIGHT_KEYS, records[parsed], key, value);
    };
    const int others = ForEachEntity(entities, applyPair, [&](bool isLight) {
        if (!isLight) {
            // The rotation of, say, a door must not turn the next light. Its other values stay: if
            // the door has an origin and the light after it has none, the light takes the door's.
            records[parsed].rotation = NO_ROTATION;
        } else if (parsed < numLights) {
            parsed++;
        }
    });
    // With fewer lights parsed than counted, the last records would describe no entity of the
    // text.
    if (parsed != numLights) {
        Sys::Drop("counted %i lights and parsed %i lights", numLights, parsed);
    }

    const auto count = [&](refLightType_t type) { return std::ranges::count(lights, type, &refLight_t::rlType); };
    Log::Debug("%i total entities parsed", 1 + others);
    Log::Debug("%i total lights parsed", parsed);
    Log::Debug("%i omni-directional lights parsed", count(RL_OMNI));
    Log::Debug("%i projective lights parsed", count(RL_PROJ));
    Log::Debug("%i directional lights parsed", count(RL_DIRECTIONAL));
    return lights;
}
