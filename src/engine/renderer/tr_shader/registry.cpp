// The material registry: stores materials, finds them by name or handle, and remaps them.
#include "renderer/tr_shader/registry.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "core/text/color.h"
#include "core/text/format.h"
#include "core/text/strings.h"
#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/upload.h"
#include "renderer/tr_shader/draft.h"
#include "renderer/tr_shader/image_materials.h"
#include "renderer/tr_shader/names.h"
#include "renderer/tr_shader/parse/material_block.h"
#include "renderer/tr_shader/scripts.h"
#include "renderer/tr_shader/surface_flags.h"

namespace {

// Numbers the generated textures, through all restarts.
int numTextures;

// Number of chains in the table. Bucket passes it to the hash, so table and hash stay in step when
// it changes.
constexpr size_t MATERIAL_BUCKETS = 1024;

// Chained through shader_t::next, newest first.
std::array<shader_t*, MATERIAL_BUCKETS> shaderHashTable;

// Returns a reference to the head of the chain, which lets GeneratePermanentShader replace the
// head through it. Names are compared without regard to case, so lookups rely on a hash that
// ignores case as well.
shader_t*& Bucket(std::string_view name)
{
    return shaderHashTable[MaterialNameHash(name, MATERIAL_BUCKETS)];
}

// The first material of that name from `material` on along its chain.
shader_t* FirstNamed(shader_t* material, std::string_view name)
{
    while (material && !Str::IsIEqual(material->name, name)) {
        material = material->next;
    }
    return material;
}

// A name that has failed is not tried again for another type.
shader_t* FindStored(std::string_view name, shaderType_t type)
{
    // A chain also holds other names with the same hash. FirstNamed skips those, so the loop below
    // sees only materials of this name.
    shader_t* material = FirstNamed(Bucket(name), name);
    while (material && material->type != type && !material->defaulted) {
        material = FirstNamed(material->next, name);
    }
    return material;
}

// Building a material loads images and moves others in the sorted list.
void WaitForRenderThread()
{
    if (r_smp->integer) {
        R_FinishPendingCommands();
    }
}

// Fills the draft from a script if one defines the name, otherwise from images. BeginMaterial must
// have set the name already, as the script search uses it.
void FillDraft(MaterialDraft& draft, std::string_view nameAsGiven)
{
    shader_t& material = draft.shader;
    if (const char* definition = FindShaderInShaderText(material.name)) {
        if (r_printShaders->integer) {
            Log::Notice("loading explicit shader '%s'", material.name);
        }
        material.defaulted = !ParseShader(draft, definition);
        // A script that fails to parse, or that parses without asking for an implicit map, ends
        // here. With an implicit map the stages are still to be made, by the same call that serves
        // names without a script.
        if (material.defaulted || draft.implicitMap.empty()) {
            return;
        }
    }

    if (!AddImplicitStages(draft)) {
        Log::Warn("Couldn't find image file '%s'", nameAsGiven);
        material.defaulted = true;
    }
}

shaderStage_t* StoreStage(const shaderStage_t& source)
{
    shaderStage_t* stage = R_HunkRecord<shaderStage_t>();
    *stage = source;
    // The copied stage still points at the draft's texMods, which the next BeginMaterial clears.
    // Each bundle therefore gets its own array on the hunk, or null when it has no entries.
    for (textureBundle_t& bundle : stage->bundle) {
        texModEntry_t* texMods = bundle.numTexMods ? R_HunkArray<texModEntry_t>(bundle.numTexMods).data() : nullptr;
        std::ranges::copy(bundle.TexMods(), texMods);
        bundle.texMods = texMods;
    }
    return stage;
}

fogPass_t ChooseFogPass(const shader_t& material)
{
    // Depends on the final sort value, so sort must be settled before the material is stored.
    // Beyond SS_OPAQUE only materials with CONTENTS_FOG get a fog pass.
    if (material.sort <= SS_OPAQUE) {
        return fogPass_t::DepthEqual;
    }
    return (material.contentFlags & CONTENTS_FOG) ? fogPass_t::LessEqual : fogPass_t::None;
}

// Behind all materials of the same sort. The material has the last handle already.
void InsertSorted(shader_t* material)
{
    // Starts at the free slot behind the old entries and moves larger sorts up by one. With sorts
    // 3, 3, 5 a new 3 starts at 3, moves the 5 there and lands at 2. The strict comparison keeps
    // equal sorts in order of creation.
    int position = material->index;
    for (; position > 0 && tr.sortedShaders[position - 1]->sort > material->sort; --position) {
        tr.sortedShaders[position] = tr.sortedShaders[position - 1];
        tr.sortedShaders[position]->sortedIndex = position;
    }
    tr.sortedShaders[position] = material;
    material->sortedIndex = position;
}

// A remap holds for a name, of every type. The world's materials, for one, are only made after the world's entity
// has asked for its remaps, so a material made now takes the remap that the others of its name have.
void TakeRemapOfName(shader_t& material)
{
    const shader_t* sibling = FirstNamed(Bucket(material.name), material.name);
    // Siblings without a remap are passed over; the replacement itself may be one of them.
    while (sibling && !sibling->remappedShader) {
        sibling = FirstNamed(sibling->next, material.name);
    }
    if (!sibling) {
        return;
    }
    shader_t* replacement = sibling->remappedShader;
    if (replacement->autoSpriteMode != material.autoSpriteMode) {
        Log::Warn("R_RemapShader: shaders %s and %s have different autoSprite modes", material.name, replacement->name);
        return;
    }
    material.remappedShader = replacement;
}

// Null when the name leads to no usable material.
shader_t* ResolveForRemap(const char* name)
{
    shader_t* material = R_FindShaderByName(name ? name : "");
    // The name is not stored yet, so it is loaded as a script or an image. A failed load gives
    // handle 0, which leads back to the default material and so to null.
    if (material == tr.defaultShader) {
        material = R_GetShaderByHandle(RE_RegisterShader(name, RSF_DEFAULT));
    }
    return material == tr.defaultShader ? nullptr : material;
}

void CreateInternalShaders()
{
    Log::Debug("----- CreateInternalShaders -----");
    MaterialDraft& draft = BeginMaterial("<default>", shaderType_t::Model);
    // Built by hand, without scripts, but tr.defaultImage must already exist.
    shaderStage_t& stage = draft.stages[0];
    stage.active = true;
    stage.type = stageType_t::DiffuseMap;
    stage.bundle[BUNDLE_COLOR].image[0] = tr.defaultImage;
    stage.stateBits = GLS_DEPTH_WRITE;
    tr.defaultShader = FinishShader(draft);
}

void CreateExternalShaders()
{
    Log::Debug("----- CreateExternalShaders -----");
    tr.flareShader = R_FindShader("flareShader", shaderType_t::Model);
    tr.sunShader = R_FindShader("sun", shaderType_t::Model);
    tr.defaultPointLightShader = R_FindShader("lights/defaultPointLight", shaderType_t::Light);
    tr.defaultProjectedLightShader = R_FindShader("lights/defaultProjectedLight", shaderType_t::Light);
    tr.defaultDynamicLightShader = R_FindShader("lights/defaultDynamicLight", shaderType_t::Light);
}

} // namespace

void R_InitShaders()
{
    // Empties the chains, so materials from before a restart are no longer found by name.
    shaderHashTable.fill(nullptr);
    tr.numShaders = 0;
    tr.defaultShader = nullptr;

    // The default material comes first so that it gets index 0, the value that RE_RegisterShader
    // returns for failure. The scripts have to be scanned before the external materials, since
    // those are looked up in the script text.
    CreateInternalShaders();
    ScanAndLoadShaderFiles();
    CreateExternalShaders();
}

MaterialDraft& BeginMaterial(std::string_view name, shaderType_t type, RegisterShaderFlags_t flags)
{
    // There is one draft for all materials, so the returned reference is good only until the next
    // call. A material must be finished before another is begun.
    static MaterialDraft draft;

    draft.shader = {};
    Mv_strncpyz(draft.shader.name, name);
    draft.shader.type = type;
    draft.shader.registerFlags = flags;
    if (flags & RSF_SPRITE) {
        draft.shader.autoSpriteMode = autoSpriteMode_t::Sprite;
    }

    for (int i = 0; i < MAX_SHADER_STAGES; ++i) {
        draft.texMods[i].fill({});
        draft.stages[i] = {};
        // The colour bundle alone gets room for texture modifiers; it points into the draft's own
        // arrays, which StoreStage later replaces with hunk copies.
        draft.stages[i].bundle[BUNDLE_COLOR].texMods = draft.texMods[i].data();
    }

    draft.implicitMap.clear();
    draft.implicitStateBits = GLS_DEPTH_WRITE;
    draft.implicitCullType = type == shaderType_t::Picture ? CULL_TWO_SIDED : CULL_FRONT_SIDED;
    return draft;
}

shader_t* GeneratePermanentShader(const MaterialDraft& draft, bool findableByName)
{
    // The caller gets null when the table is full, and nothing has been allocated or listed.
    if (tr.numShaders == MAX_SHADERS) {
        Log::Warn("GeneratePermanentShader - MAX_SHADERS hit");
        return nullptr;
    }

    // The hunk may run out, so the material is listed only once it is whole.
    shader_t* material = R_HunkRecord<shader_t>();
    *material = draft.shader;
    material->fogPass = ChooseFogPass(*material);
    // Only the first numStages stages are stored, so the count must be final by now.
    for (int i = 0; i < material->numStages; ++i) {
        material->stages[i] = StoreStage(draft.stages[i]);
    }

    // The index is also the handle. It must be set before InsertSorted, which begins at that slot.
    material->index = tr.numShaders++;
    tr.shaders[material->index] = material;
    InsertSorted(material);
    // A material that is not findable still has a handle and a place in the sorted list, but
    // searches by name pass it by.
    if (findableByName) {
        TakeRemapOfName(*material);
        // The new material becomes the head of its chain and the old head its successor, so the
        // newest of a name is found first.
        material->next = std::exchange(Bucket(material->name), material);
    }
    return material;
}

shader_t* R_FindShader(std::string_view name, shaderType_t type, RegisterShaderFlags_t flags)
{
    if (name.empty()) {
        return tr.defaultShader;
    }
    const std::string_view lookupName = MaterialLookupName(name);
    // On a hit the flags are not looked at: the material keeps those it was first built with.
    if (shader_t* material = FindStored(lookupName, type)) {
        return material;
    }

    // The name may lie in the token buffer, which parsing overwrites.
    const std::string nameAsGiven(name);
    WaitForRenderThread();
    MaterialDraft& draft = BeginMaterial(lookupName, type, flags);
    FillDraft(draft, nameAsGiven);
    return FinishShader(draft);
}

shader_t* R_FindShaderByName(std::string_view name)
{
    const std::string_view lookupName = MaterialLookupName(name);
    // Takes the newest material of the name whatever its type, and loads nothing. An unknown or
    // empty name gives the default material.
    shader_t* material = name.empty() ? nullptr : FirstNamed(Bucket(lookupName), lookupName);
    return material ? material : tr.defaultShader;
}

shader_t* R_GetShaderByHandle(int handle)
{
    // Handles run from 0 to numShaders - 1; anything else warns and gives the default material.
    if (handle < 0 || handle >= tr.numShaders) {
        Log::Warn("R_GetShaderByHandle: out of range hShader '%d'", handle);
        return tr.defaultShader;
    }
    return tr.shaders[handle];
}

int RE_RegisterShader(const char* name, RegisterShaderFlags_t flags)
{
    if (!name) {
        return 0;
    }
    // A name of exactly MATERIAL_NAME_SIZE characters is refused too, as it would leave no room
    // for the terminating zero.
    if (std::strlen(name) >= MATERIAL_NAME_SIZE) {
        Log::Notice("Shader name exceeds MAX_MVPATH\n");
        return 0;
    }
    const shaderType_t type = (flags & RSF_LIGHT_ATTENUATION) ? shaderType_t::Light : shaderType_t::Picture;
    const shader_t* material = R_FindShader(name, type, flags);
    // A failed material stays stored, so asking for it again returns 0 without another search.
    return material->defaulted ? 0 : material->index;
}

int RE_RegisterShaderFromImage(std::string_view name, image_t* image)
{
    // On a hit the given image is ignored, so a caller with a new image needs a new name.
    if (const shader_t* material = FindStored(name, shaderType_t::Picture)) {
        return material->index;
    }

    WaitForRenderThread();
    MaterialDraft& draft = BeginMaterial(name, shaderType_t::Picture);
    draft.shader.cullType = CULL_TWO_SIDED;
    AddImageStages(draft, image);
    return FinishShader(draft)->index;
}

void RE_GetTextureSize(int material, int* width, int* height)
{
    const shader_t* shader = R_GetShaderByHandle(material);
    if (!shader) {
        return;
    }
    // The size is that of the first image in the first stage. Without one, width and height are
    // left untouched.
    const image_t* image = shader->numStages > 0 ? shader->stages[0]->bundle[0].image[0] : nullptr;
    if (!image) {
        Log::Debug("%sRE_GetTextureSize: shader %s is missing base image",
                   Color::ToString(Color::ToBytes(Color::Yellow)), shader->name);
        return;
    }
    if (width) {
        *width = image->width;
    }
    if (height) {
        *height = image->height;
    }
}

int RE_GenerateTexture(const unsigned char* pixels, int width, int height)
{
    if (!pixels || width < 1 || height < 1 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) {
        Log::Warn("RE_GenerateTexture: invalid texture of %dx%d", width, height);
        return 0;
    }
    // The counter makes each name new ("rocket0", "rocket1"), so the registration below does not
    // return the material of an earlier texture.
    const std::string name = Str::Format("rocket%d", numTextures++);
    R_FinishPendingCommands();
    const imageParams_t params{.bits = IMGBIT_NOPICMIP, .filterType = FILTER_LINEAR, .wrapType = WRAP_CLAMP};
    return RE_RegisterShaderFromImage(name, R_CreateImage(name, pixels, width, height, params));
}

const char* RE_GetShaderNameFromHandle(int handle)
{
    return R_GetShaderByHandle(handle)->name;
}

void R_RemapShader(const char* oldName, const char* newName, const char* /*timeOffset*/)
{
    const shader_t* original = ResolveForRemap(oldName);
    if (!original) {
        Log::Warn("R_RemapShader: shader %s not found", oldName);
        return;
    }
    shader_t* replacement = ResolveForRemap(newName);
    if (!replacement) {
        Log::Warn("R_RemapShader: new shader %s not found", newName);
        return;
    }
    if (original->autoSpriteMode != replacement->autoSpriteMode) {
        Log::Warn("R_RemapShader: shaders %s and %s have different autoSprite modes", oldName, newName);
        return;
    }

    // Waits only after both names are resolved and the checks have passed, just before stored
    // materials are changed.
    WaitForRenderThread();
    // A null oldName does not get this far: it resolves to the default material and is turned away
    // above.
    const std::string_view name = MaterialLookupName(oldName);
    for (shader_t* material = FirstNamed(Bucket(name), name); material; material = FirstNamed(material->next, name)) {
        // A material never points at itself, so remapping a name to itself removes the remap of
        // the material found for it.
        material->remappedShader = material == replacement ? nullptr : replacement;
    }
}
