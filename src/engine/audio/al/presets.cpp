// Names the presets that OpenAL publishes.
#include "audio/al/presets.h"

#include "core/text/strings.h"

#include <AL/efx-presets.h>

namespace Audio::AL {

// Keeps the published EFX presets in a table that is built at run time from a constant array, with
// lower-case keys, and looked up by name. InitEffectPresets has to run before the first lookup,
// since an empty table answers null for every name. The transparent comparator std::less<> lets a
// string_view be looked up without building a std::string for it. Map nodes don't move when others
// are inserted, so a pointer to an entry holds until that entry is erased or the map is destroyed.
std::map<std::string, ReverbEffectPreset, std::less<>> presets;

namespace {

// One row of the constant array. The name views a string literal, so it never dangles.
struct PublishedPreset {
    std::string_view name;
    EFXEAXREVERBPROPERTIES properties;
};

// clang-format off
#define PRESET(name) {#name, EFX_REVERB_PRESET_##name}
// The macro makes both the name and the constant from one word, so the two can't drift apart:
// PRESET(CAVE) becomes {"CAVE", EFX_REVERB_PRESET_CAVE}. A word for which the OpenAL header has no
// such constant fails to compile.
constexpr PublishedPreset PUBLISHED_PRESETS[] = {
    PRESET(GENERIC), PRESET(PADDEDCELL), PRESET(ROOM), PRESET(BATHROOM), PRESET(LIVINGROOM), PRESET(STONEROOM),
    PRESET(AUDITORIUM), PRESET(CONCERTHALL), PRESET(CAVE), PRESET(ARENA), PRESET(HANGAR), PRESET(CARPETEDHALLWAY),
    PRESET(HALLWAY), PRESET(STONECORRIDOR), PRESET(ALLEY), PRESET(FOREST), PRESET(CITY), PRESET(MOUNTAINS),
    PRESET(QUARRY), PRESET(PLAIN), PRESET(PARKINGLOT), PRESET(SEWERPIPE), PRESET(UNDERWATER), PRESET(DRUGGED),
    PRESET(DIZZY), PRESET(PSYCHOTIC), PRESET(CASTLE_SMALLROOM), PRESET(CASTLE_SHORTPASSAGE), PRESET(CASTLE_MEDIUMROOM),
    PRESET(CASTLE_LARGEROOM), PRESET(CASTLE_LONGPASSAGE), PRESET(CASTLE_HALL), PRESET(CASTLE_CUPBOARD),
    PRESET(CASTLE_COURTYARD), PRESET(CASTLE_ALCOVE), PRESET(FACTORY_SMALLROOM), PRESET(FACTORY_SHORTPASSAGE),
    PRESET(FACTORY_MEDIUMROOM), PRESET(FACTORY_LARGEROOM), PRESET(FACTORY_LONGPASSAGE), PRESET(FACTORY_HALL),
    PRESET(FACTORY_CUPBOARD), PRESET(FACTORY_COURTYARD), PRESET(FACTORY_ALCOVE), PRESET(ICEPALACE_SMALLROOM),
    PRESET(ICEPALACE_SHORTPASSAGE), PRESET(ICEPALACE_MEDIUMROOM), PRESET(ICEPALACE_LARGEROOM),
    PRESET(ICEPALACE_LONGPASSAGE), PRESET(ICEPALACE_HALL), PRESET(ICEPALACE_CUPBOARD), PRESET(ICEPALACE_COURTYARD),
    PRESET(ICEPALACE_ALCOVE), PRESET(SPACESTATION_SMALLROOM), PRESET(SPACESTATION_SHORTPASSAGE),
    PRESET(SPACESTATION_MEDIUMROOM), PRESET(SPACESTATION_LARGEROOM), PRESET(SPACESTATION_LONGPASSAGE),
    PRESET(SPACESTATION_HALL), PRESET(SPACESTATION_CUPBOARD), PRESET(SPACESTATION_ALCOVE), PRESET(WOODEN_SMALLROOM),
    PRESET(WOODEN_SHORTPASSAGE), PRESET(WOODEN_MEDIUMROOM), PRESET(WOODEN_LARGEROOM), PRESET(WOODEN_LONGPASSAGE),
    PRESET(WOODEN_HALL), PRESET(WOODEN_CUPBOARD), PRESET(WOODEN_COURTYARD), PRESET(WOODEN_ALCOVE),
    PRESET(SPORT_EMPTYSTADIUM), PRESET(SPORT_SQUASHCOURT), PRESET(SPORT_SMALLSWIMMINGPOOL),
    PRESET(SPORT_LARGESWIMMINGPOOL), PRESET(SPORT_GYMNASIUM), PRESET(SPORT_FULLSTADIUM), PRESET(SPORT_STADIUMTANNOY),
    PRESET(PREFAB_WORKSHOP), PRESET(PREFAB_SCHOOLROOM), PRESET(PREFAB_PRACTISEROOM), PRESET(PREFAB_OUTHOUSE),
    PRESET(PREFAB_CARAVAN), PRESET(DOME_TOMB), PRESET(PIPE_SMALL), PRESET(DOME_SAINTPAULS), PRESET(PIPE_LONGTHIN),
    PRESET(PIPE_LARGE), PRESET(PIPE_RESONANT), PRESET(OUTDOORS_BACKYARD), PRESET(OUTDOORS_ROLLINGPLAINS),
    PRESET(OUTDOORS_DEEPCANYON), PRESET(OUTDOORS_CREEK), PRESET(OUTDOORS_VALLEY), PRESET(MOOD_HEAVEN),
    PRESET(MOOD_HELL), PRESET(MOOD_MEMORY), PRESET(DRIVING_COMMENTATOR), PRESET(DRIVING_PITGARAGE),
    PRESET(DRIVING_INCAR_RACER), PRESET(DRIVING_INCAR_SPORTS), PRESET(DRIVING_INCAR_LUXURY),
    PRESET(DRIVING_FULLGRANDSTAND), PRESET(DRIVING_EMPTYGRANDSTAND), PRESET(DRIVING_TUNNEL), PRESET(CITY_STREETS),
    PRESET(CITY_SUBWAY), PRESET(CITY_MUSEUM), PRESET(CITY_LIBRARY), PRESET(CITY_UNDERPASS), PRESET(CITY_ABANDONED),
    PRESET(DUSTYROOM), PRESET(CHAPEL), PRESET(SMALLWATERROOM),
};
#undef PRESET
// clang-format on

ReverbEffectPreset FromProperties(const EFXEAXREVERBPROPERTIES& properties)
{
    // Designated initializers must follow the order in which the struct declares its fields. A
    // field left out here would silently become zero, so one added to ReverbEffectPreset needs its
    // line here too.
    return {
        .density = properties.flDensity,
        .diffusion = properties.flDiffusion,
        .gain = properties.flGain,
        .gainHF = properties.flGainHF,
        .gainLF = properties.flGainLF,
        .decayTime = properties.flDecayTime,
        .decayHFRatio = properties.flDecayHFRatio,
        .decayLFRatio = properties.flDecayLFRatio,
        .reflectionsGain = properties.flReflectionsGain,
        .reflectionsDelay = properties.flReflectionsDelay,
        .lateReverbGain = properties.flLateReverbGain,
        .lateReverbDelay = properties.flLateReverbDelay,
        .echoTime = properties.flEchoTime,
        .echoDepth = properties.flEchoDepth,
        .modulationTime = properties.flModulationTime,
        .modulationDepth = properties.flModulationDepth,
        .airAbsorptionGainHF = properties.flAirAbsorptionGainHF,
        .hfReference = properties.flHFReference,
        .lfReference = properties.flLFReference,
        .decayHFLimit = properties.iDecayHFLimit,
    };
}

} // namespace

void InitEffectPresets()
{
    // A filled table doubles as the mark that this has run, so a later call costs nothing and
    // leaves the entries, and pointers to them, as they are.
    if (!presets.empty()) {
        return;
    }
    for (const PublishedPreset& preset : PUBLISHED_PRESETS) {
        // CASTLE_HALL is stored under "castle_hall". Should two rows share a name, emplace would
        // keep the first and drop the second without a word.
        presets.emplace(Str::ToLower(preset.name), FromProperties(preset.properties));
    }
}

const ReverbEffectPreset* GetPresetByName(std::string_view name)
{
    // The name is not lowered here: "cave" is found, while "Cave" gives null.
    const auto entry = presets.find(name);
    // The result points into the table, which keeps ownership, so the caller must not free it.
    return entry == presets.end() ? nullptr : &entry->second;
}

} // namespace Audio::AL
