// The skin registry and the reader of skin files.
#include "renderer/tr_skin/skin.h"

#include <algorithm>
#include <string>

#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "core/text/script_tokens.h"
#include "core/text/strings.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_shader/text_storage.h"

namespace {

// Turns skin files into records and hands out their indexes in tr.skins as handles.
// RE_RegisterSkin looks for the name first, and only for a new one reads the file and has
// ParseSkin split it into key and value pairs, each of which becomes a surface or a model of the
// skin. R_InitSkins must run before any registration, since handle 0 is both the default skin and
// the answer to a failure.
constexpr size_t MAX_TOKEN_LENGTH = MAX_TOKEN_CHARS - 1;

// Bytes from 0x80 up count as blanks too.
bool IsBlank(char c)
{
    // Through signed char, 0xE9 is -23 on every platform, whether plain char is signed or not.
    return static_cast<signed char>(c) <= ' ';
}

// Removes the text up to and including `end`, or all of it, and returns what stood before `end`.
std::string_view TakeThrough(std::string_view& text, std::string_view end)
{
    const std::string_view taken = text.substr(0, text.find(end));
    text.remove_prefix(std::min(taken.size() + end.size(), text.size()));
    return taken;
}

void SkipBlanksAndComments(std::string_view& text)
{
    while (!text.empty()) {
        if (IsBlank(text.front())) {
            text.remove_prefix(1);
        } else if (text.starts_with("//")) {
            TakeThrough(text, "\n");
        } else if (text.starts_with("/*")) {
            TakeThrough(text, "*/");
        } else {
            return;
        }
    }
}

// Takes the next token: a quoted one, or one that ends before a blank or a comma. An overlong plain one is empty.
std::string_view CommaParse(std::string_view& text)
{
    // The token is a view into the caller's text and lives no longer than that. A comma after it
    // stays in the text for the caller to remove.
    SkipBlanksAndComments(text);
    if (text.starts_with('"')) {
        text.remove_prefix(1);
        return TakeThrough(text, "\"").substr(0, MAX_TOKEN_LENGTH);
    }

    const std::string_view token(text.begin(),
                                 std::ranges::find_if(text, [](char c) { return IsBlank(c) || c == ','; }));
    text.remove_prefix(token.size());
    return token.size() > MAX_TOKEN_LENGTH ? std::string_view() : token;
}

int32_t HashModelType(std::string_view type)
{
    constexpr int32_t FIRST_WEIGHT = 119;

    int32_t hash = 0;
    int32_t weight = FIRST_WEIGHT;
    for (const char c : type) {
        // The weight grows with the position, so the same letters in another order hash
        // differently. For "a" the sum is 97 * 119 = 11543, and folding in 11543 >> 10 = 11 gives
        // 11548.
        hash += weight++ * static_cast<signed char>(c);
    }
    return hash ^ (hash >> 10) ^ (hash >> 20);
}

void AddModel(skin_t& skin, std::string_view type, std::string_view fileName)
{
    skinModel_t* model = R_HunkRecord<skinModel_t>();
    Mv_strncpyz(model->type, type);
    Mv_strncpyz(model->model, fileName);
    // Hashed from the stored copy, so that the hash agrees with the `type` kept beside it.
    model->hash = HashModelType(model->type);
    skin.models[skin.numModels++] = model;
}

void AddSurface(skin_t& skin, std::string_view name, shader_t* material)
{
    skinSurface_t* surface = R_HunkRecord<skinSurface_t>();
    Mv_strncpyz(surface->name, Str::ToLower(name));
    surface->shader = material;
    skin.surfaces[skin.numSurfaces++] = surface;
}

// Entries for which the skin has no room are read and ignored.
void ParseSkin(skin_t& skin, std::string_view text)
{
    for (std::string_view key = CommaParse(text); !key.empty(); key = CommaParse(text)) {
        if (text.starts_with(',')) {
            text.remove_prefix(1);
        }
        // A tag has no value to read: in "tag_head," the key and its comma are gone by now, and
        // the next token is a new key.
        if (Str::IsIPrefix("tag_", key)) {
            continue;
        }

        // Read even when the skin is full, or the value would be taken for the next key.
        const std::string_view value = CommaParse(text);
        if (Str::IsIPrefix("md3_", key)) {
            if (skin.numModels < MAX_SKIN_MODELS) {
                AddModel(skin, key, value);
            }
        } else if (skin.numSurfaces < MAX_SKIN_SURFACES) {
            AddSurface(skin, key, R_FindShader(value, shaderType_t::Model));
        }
    }
}

skin_t& AddSkin(std::string_view name)
{
    skin_t* skin = R_HunkRecord<skin_t>();
    Mv_strncpyz(skin->name, name);
    // There is no check for room here; the caller makes sure that numSkins is below MAX_SKINS.
    tr.skins[tr.numSkins++] = skin;
    return *skin;
}

int UsableHandle(int handle)
{
    // A skin without surfaces stays registered, so asking for it again gives 0 without reading the
    // file again.
    return tr.skins[handle]->numSurfaces > 0 ? handle : 0;
}

} // namespace

void R_InitSkins()
{
    tr.numSkins = 0;
    AddSurface(AddSkin("<default skin>"), "", tr.defaultShader);
}

int RE_RegisterSkin(const char* name)
{
    if (!name || !*name) {
        Log::Notice("Empty name passed to RE_RegisterSkin\n");
        return 0;
    }
    // The longest name leaves one byte for the terminator.
    if (std::string_view(name).size() >= MATERIAL_NAME_SIZE) {
        Log::Notice("Skin name exceeds MAX_MVPATH\n");
        return 0;
    }
    for (int handle = 1; handle < tr.numSkins; ++handle) {
        if (Str::IsIEqual(tr.skins[handle]->name, name)) {
            return UsableHandle(handle);
        }
    }
    if (tr.numSkins == MAX_SKINS) {
        Log::Warn("RE_RegisterSkin( '%s' ) MAX_SKINS hit", name);
        return 0;
    }

    R_FinishPendingCommands();
    const std::optional<std::string> text = R_ReadTextFile(name);
    if (!text) {
        // Nothing has been registered yet, so a later call with this name tries the file again.
        return 0;
    }
    // Taken before AddSkin raises the count, this is the index that the new skin gets.
    const int handle = tr.numSkins;
    ParseSkin(AddSkin(name), *text);
    return UsableHandle(handle);
}

void R_SkinList_f()
{
    constexpr std::string_view RULE = "------------------";

    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    log.Notice(RULE);
    for (int handle = 0; handle < tr.numSkins; ++handle) {
        log.Notice("%3i:%s", handle, tr.skins[handle]->name);
        for (const skinSurface_t* surface : tr.skins[handle]->Surfaces()) {
            log.Notice("       %s = %s", surface->name, surface->shader->name);
        }
    }
    log.Notice(RULE);
}
