// The console command "shaderlist".
#include <string>

#include "core/log/log.h"
#include "core/text/strings.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/listing_rules.h"
#include "renderer/tr_shader/shader.h"

namespace {

// Prints one line per registered material whose name passes the filter, with its type, collapse
// kind, sort and light interaction in columns. R_ShaderList_f walks the registry and Describe
// builds the columns from the label tables. The entries here are indexed by the numeric value of
// shaderType_t, so their order must follow that enumeration.
constexpr std::string_view typeLabels[] = {"2D   ", "3D_D ", "3D_S ", "ATTN "};

// Indexed by shaderSort_t, so a new sort needs its label at the same position. A missing one at
// the end would leave an empty label without a compile error.
constexpr std::string_view sortLabels[SS_NUM_SORTS] = {
    "SS_BAD",
    "SS_PORTAL",
    "SS_DEPTH",
    "SS_ENVIRONMENT_FOG",
    "SS_OPAQUE",
    "SS_ENVIRONMENT_NOFOG",
    "SS_DECAL",
    "SS_SEE_THROUGH",
    "SS_BANNER",
    "SS_FOG",
    "SS_UNDERWATER",
    "SS_WATER",
    "SS_FAR",
    "SS_MEDIUM",
    "SS_CLOSE",
    "SS_BLEND0",
    "SS_BLEND1",
    "SS_BLEND2",
    "SS_BLEND3",
    "SS_BLEND6",
    "SS_ALMOST_NEAREST",
    "SS_NEAREST",
    "SS_POST_PROCESS",
};

// The first stage with a known collapse type decides. The `break` leaves only the switch, so the
// search goes on with the next stage.
std::string_view CollapseLabel(const shader_t& material)
{
    for (const shaderStage_t* stage : material.Stages()) {
        switch (stage->collapseType) {
        case collapseType_t::Phong:
            return "lighting_PHONG ";
        case collapseType_t::Pbr:
            return "lighting_PBR   ";
        case collapseType_t::Reflection:
            return "reflection_CB  ";
        default:
            break;
        }
    }
    return "";
}

// The sort is a float, so a material may lie between two named values. Only an exact match gets a
// label; 2.5, for example, gives an empty one.
std::string_view SortLabel(float sort)
{
    for (shaderSort_t named = 0; named < SS_NUM_SORTS; ++named) {
        if (sort == static_cast<float>(named)) {
            return sortLabels[named];
        }
    }
    return "";
}

std::string Describe(const shader_t& material)
{
    return Str::Format("%s%-15s%-20s%-3s", typeLabels[static_cast<int>(material.type)], CollapseLabel(material),
                       SortLabel(material.sort), material.interactLight ? "IA " : "");
}

} // namespace

// shaderlist [filter [anything, to list in sort order]]
void R_ShaderList_f()
{
    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    const std::string filter = ri.Cmd_Argc() > 1 ? ri.Cmd_Argv(1) : "";
    // The presence of a second argument is enough; its text is not read.
    const auto& materials = ri.Cmd_Argc() > 2 ? tr.sortedShaders : tr.shaders;

    log.Notice(OPENING_RULE);
    int listed = 0;
    // Both arrays are cut to numShaders, the number of entries in use.
    for (const shader_t* material : std::span(materials).first(tr.numShaders)) {
        if (Com_Filter(filter, material->name, false)) {
            log.Notice(material->defaulted ? "%s: %s (DEFAULTED)" : "%s: %s", Describe(*material), material->name);
            // Counts the lines printed, so with a filter the closing number covers the matches
            // only.
            ++listed;
        }
    }
    log.Notice("%i total shaders", listed);
    log.Notice(CLOSING_RULE);
}
