// Chooses the materials of model surfaces.
#include "renderer/tr_model/materials.h"

#include "core/log/log.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_model/iqm.h"
#include "renderer/tr_model/md3.h"
#include "renderer/tr_model/md5.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_skin/skin.h"

namespace {

// The two lookups give the default material when the skin has no entry.

shader_t* ByName(const skin_t& skin, std::string_view name)
{
    // The comparison is exact, case included, and the first matching entry wins.
    for (const skinSurface_t* entry : skin.Surfaces()) {
        if (entry->name == name) {
            return entry->shader;
        }
    }
    return tr.defaultShader;
}

shader_t* ByIndex(const skin_t& skin, int index)
{
    return index < skin.numSurfaces && skin.surfaces[index] ? skin.surfaces[index]->shader : tr.defaultShader;
}

// `surface` is its name or its number.
template <typename Label>
shader_t* Checked(shader_t* shader, const skin_t& skin, Label surface)
{
    // This only logs: the shader comes back unchanged in all cases. A skin entry that itself holds
    // the default shader can't be told from a missing entry, so it gets the first warning as well.
    if (shader == tr.defaultShader) {
        Log::Warn("no shader for surface %s in skin %s", surface, skin.name);
    } else if (shader->defaulted) {
        Log::Warn("shader %s in skin %s not found", shader->name, skin.name);
    }
    return shader;
}

// Slot 0 is never looked up, since an index of 0 means the surface's own shader. With three
// alternatives, index 2 takes the handle in altShaders[2], while 3 or -1 keeps `shader`. A handle
// of 0 in the slot keeps it too.
shader_t* WithAlternative(const refEntity_t& entity, shader_t* shader)
{
    const int index = entity.altShaderIndex;
    const int alternative = index > 0 && index < std::ssize(shader->altShaders) ? shader->altShaders[index].index : 0;
    return alternative ? R_GetShaderByHandle(alternative) : shader;
}

// The order of precedence is custom shader, then skin, then `own`. `fromSkin` runs only for a
// valid skin number, so its warnings can't appear when a custom shader hides the skin. A skin
// number of 0, or one outside the table, falls back to `own`.
template <typename SkinLookup>
shader_t* Choose(const refEntity_t& entity, shader_t* own, SkinLookup fromSkin)
{
    if (entity.customShader) {
        return R_GetShaderByHandle(entity.customShader);
    }
    return entity.customSkin > 0 && entity.customSkin < tr.numSkins ? fromSkin(*tr.skins[entity.customSkin]) : own;
}

} // namespace

shader_t* GetMDVSurfaceShader(const refEntity_t& entity, const mdvSurface_t& surface)
{
    return Choose(entity, surface.shader,
                  [&](const skin_t& skin) { return Checked(ByName(skin, surface.name), skin, surface.name); });
}

shader_t* GetMD5SurfaceShader(const refEntity_t& entity, const md5Model_t& model, int surfaceIndex)
{
    return Choose(entity, WithAlternative(entity, model.surfaces[surfaceIndex].shader),
                  [&](const skin_t& skin) { return Checked(ByIndex(skin, surfaceIndex), skin, surfaceIndex); });
}

shader_t* GetMD5BatchShader(const refEntity_t& entity, const md5Model_t& model, int batchIndex)
{
    // A surface may be cut into several batches, but skins count whole surfaces, so the batch is
    // first traced back to its surface.
    const int surfaceIndex = model.vboSurfaces[batchIndex].surfaceIndex;
    return Choose(entity, model.surfaces[surfaceIndex].shader,
                  [&](const skin_t& skin) { return Checked(ByIndex(skin, surfaceIndex), skin, batchIndex); });
}

shader_t* GetIQMSurfaceShader(const refEntity_t& entity, const srfIQModel_t& surface, int surfaceIndex)
{
    return Choose(entity, WithAlternative(entity, surface.shader), [&](const skin_t& skin) {
        // A name match comes first, and the position in the skin is tried only when that yields
        // the default shader. An unnamed surface goes straight to its position. Nothing is logged
        // when both fail.
        shader_t* const named = *surface.name ? ByName(skin, surface.name) : tr.defaultShader;
        return named != tr.defaultShader ? named : ByIndex(skin, surfaceIndex);
    });
}
