// The rules of the compile macros: which combinations exist, and what each macro needs.

#include "renderer/gl_shader/macros.h"

#include "core/error.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/globals/globals.h"

#include <algorithm>

namespace {

using enum MacroType;

// Answers, from one table with a row per MacroType, whether the macros set in a permutation index
// may be compiled together and which vertex attributes a macro adds. Two numberings meet here: a
// conflict set has bit n for the type whose enum value is n, while a permutation index uses the
// bits that a shader's macros get in the order they register.
template <class... Types>
constexpr uint32_t SetOf(Types... types)
{
    return ((1u << static_cast<uint32_t>(types)) | ...);
}

struct MacroRules {
    const char* name;
    // One side naming the other is enough, since IsRefused asks every active macro:
    // USE_PHYSICAL_MAPPING has no conflicts in its own row, yet USE_REFLECTIVE_SPECULAR names it
    // and the pair is refused.
    uint32_t conflicts = 0; // a set of macro types
    uint32_t vertexAttribs = 0;
};

// In the order of MacroType.
constexpr MacroRules MACRO_RULES[] = {
    {"USE_BSP_SURFACE"},
    {"USE_VERTEX_SKINNING", SetOf(USE_VERTEX_ANIMATION, USE_VERTEX_SPRITE), ATTRIB_BONE_FACTORS},
    {"USE_VERTEX_ANIMATION", SetOf(USE_VERTEX_SKINNING, USE_VERTEX_SPRITE), ATTRIB_POSITION2 | ATTRIB_QTANGENT2},
    {"USE_VERTEX_SPRITE", SetOf(USE_VERTEX_SKINNING, USE_VERTEX_ANIMATION, USE_DEPTH_FADE), ATTRIB_QTANGENT},
    {"USE_TCGEN_ENVIRONMENT", SetOf(USE_TCGEN_LIGHTMAP), ATTRIB_QTANGENT},
    {"USE_TCGEN_LIGHTMAP", SetOf(USE_TCGEN_ENVIRONMENT)},
    {"USE_LIGHT_MAPPING"},
    {"USE_DELUXE_MAPPING"},
    {"USE_HEIGHTMAP_IN_NORMALMAP"},
    {"USE_RELIEF_MAPPING"},
    {"USE_REFLECTIVE_SPECULAR", SetOf(USE_PHYSICAL_MAPPING, USE_VERTEX_SPRITE)},
    {"USE_SHADOWING"},
    {"LIGHT_DIRECTIONAL"},
    {"USE_DEPTH_FADE", SetOf(USE_VERTEX_SPRITE)},
    {"USE_PHYSICAL_MAPPING"},
    {"USE_ALPHA_TESTING"},
};
// Catches a missing or surplus row, but not two swapped rows, which would trade their names and
// conflicts.
static_assert(std::size(MACRO_RULES) == static_cast<size_t>(USE_ALPHA_TESTING) + 1);

const MacroRules& RulesOf(MacroType type)
{
    return MACRO_RULES[static_cast<size_t>(type)];
}

} // namespace

// The bit comes from the count before this macro joins the list: the first gets 1, the third 4.
// Registration order thus fixes what a permutation index means.
GLCompileMacro::GLCompileMacro(GLShader* shader, MacroType type)
    : shader(shader), type(type), bit(1u << shader->compileMacros.size())
{
    if (shader->compileMacros.size() >= MAX_SHADER_MACROS) {
        Sys::Drop("Can't register more than %u compile macros for a single shader", MAX_SHADER_MACROS);
    }
    shader->compileMacros.push_back(this);
}

const char* GLCompileMacro::GetName() const
{
    return RulesOf(type).name;
}

// Assumes that this macro is itself set in the permutation, as AnyActiveMacro ensures.
bool GLCompileMacro::HasConflictingMacros(size_t permutation, const std::vector<GLCompileMacro*>& macros) const
{
    return std::any_of(macros.begin(), macros.end(), [&](const GLCompileMacro* other) {
        return other->IsSetIn(permutation) && (RulesOf(type).conflicts & SetOf(other->type)) != 0;
    });
}

bool GLCompileMacro::MissesRequiredMacros(size_t, const std::vector<GLCompileMacro*>&) const
{
    return type == USE_VERTEX_SKINNING && !glConfig2.gpuSkinning;
}

uint32_t GLCompileMacro::GetRequiredVertexAttributes() const
{
    return RulesOf(type).vertexAttribs;
}

bool GLCompileMacro::IsDisabledByCvars() const
{
    switch (type) {
    case USE_LIGHT_MAPPING:
        return r_vertexLighting->integer != 0;
    case USE_DELUXE_MAPPING:
        return r_deluxeMapping->integer == 0;
    case USE_HEIGHTMAP_IN_NORMALMAP:
        // Off only when both cvars are 0: relief mapping 0 with normal mapping 1 keeps the macro.
        return r_reliefMapping->integer == 0 && r_normalMapping->integer == 0;
    case USE_RELIEF_MAPPING:
        return r_reliefMapping->integer == 0;
    case USE_REFLECTIVE_SPECULAR:
        return r_specularMapping->integer == 0;
    case USE_PHYSICAL_MAPPING:
        return r_physicalMapping->integer == 0;
    default:
        return false;
    }
}
