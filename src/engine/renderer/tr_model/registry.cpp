// The table of models.
#include "renderer/tr_model/registry.h"

#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "core/text/strings.h"
#include "renderer/tr_animation/loading.h"
#include "renderer/tr_animation/md5_text.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/globals/ref_file.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_model/iqm.h"
#include "renderer/tr_model/iqm_format.h"
#include "renderer/tr_model/md3.h"
#include "renderer/tr_model/md5.h"
#include "renderer/tr_model/model.h"

namespace {

// Null, after the loader's warning, when it refuses the file.
template <typename Loader>
auto TryToLoad(Loader load) -> decltype(load())
{
    try {
        return load();
    } catch (const BadModelFile& refusal) {
        // A refusal with an empty message passes silently. Exceptions of other types are not
        // caught here.
        if (!refusal.message.empty()) {
            Log::Warn("%s", refusal.message);
        }
        return nullptr;
    }
}

// The name only says that the model is skeletal; the contents say in which format.
bool LoadSkeletalModel(model_t& model)
{
    const std::string name = model.name;
    // The extension may stand anywhere in the name, but its case must match.
    if (name.find(".iqm") == std::string::npos && name.find(".md5mesh") == std::string::npos) {
        return false;
    }
    const RefFile file(name);
    // The text is a view into the file's bytes, so the file has to stay open until the loaders
    // below are done.
    const std::string_view text = Util::AsText(file.Bytes());
    // The pointer is assigned inside the condition, so a refused file leaves it null and the type
    // at MOD_BAD, which is zero in a fresh record.
    if (Str::IsIPrefix(MD5_IDENTIFIER, text) && (model.md5 = TryToLoad([&] { return R_LoadMD5(text.data(), name); }))) {
        model.type = MOD_MD5;
        model.dataSize = sizeof(md5Model_t);
    } else if (Str::IsIPrefix(Iqm::IDENTIFIER, text) &&
               (model.iqm = TryToLoad([&] { return R_LoadIQModel(file.Bytes(), name); }))) {
        model.type = MOD_IQM;
    }
    return model.type != MOD_BAD;
}

// "box.md3", "box_1.md3" and so on. Whatever the name's last character, that of an MD3 file is '3'.
std::string LevelFileName(std::string_view name, int level)
{
    // For level 2, "box.md3" is cut at its last dot and gives "box_2.md3". A name without a dot is
    // kept whole before the suffix.
    std::string fileName =
        level == 0 ? std::string(name) : Str::Format("%s_%d.md3", name.substr(0, name.rfind('.')), level);
    fileName.back() = '3';
    return fileName;
}

// From the coarsest level to the finest. A level that is missing, or that follows a bad one, takes the next coarser.
bool LoadFrameAnimatedModel(model_t& model)
{
    std::array<mdvModel_t*, MD3_MAX_LODS> levels{};
    int dataSize = 0;
    for (int level = MD3_MAX_LODS - 1; level >= 0; level--) {
        const RefFile file(LevelFileName(model.name, level));
        if (!file) {
            continue;
        }
        // A wrong identifier at any level fails the whole model. Since numLods may already be set
        // by a coarser level, it is the type that tells whether a model is usable.
        if (!Util::AsText(file.Bytes()).starts_with(std::string_view(Md3::IDENTIFIER.data(), Md3::IDENTIFIER.size()))) {
            Log::Warn("RE_RegisterModel: unknown fileid for %s", model.name);
            return false;
        }
        levels[level] = TryToLoad([&] { return R_LoadMD3(file.Bytes(), model.name); });
        if (!levels[level] && level == 0) {
            return false;
        }
        // Finer levels are not even read after a bad one. If level 1 is bad and level 2 loaded,
        // slots 1 and 0 both take level 2.
        if (!levels[level]) {
            break;
        }
        dataSize += levels[level]->fileSize;
        // Levels count down, so the first one that loads fixes the number: level 3 alone gives 4.
        model.numLods = std::max(model.numLods, level + 1);
    }

    // The last slot in use is filled, and going down from it means that each empty slot copies one
    // that is already settled. Slots from numLods upwards stay null.
    for (int level = model.numLods - 2; level >= 0; level--) {
        levels[level] = levels[level] ? levels[level] : levels[level + 1];
    }
    model.mdv = levels;
    model.dataSize = dataSize;
    model.type = model.numLods > 0 ? MOD_MESH : MOD_BAD;
    return model.type != MOD_BAD;
}

} // namespace

const skeletalModel_t* model_t::Skeletal() const
{
    // The type decides which union member may be read.
    return type == MOD_MD5 ? static_cast<const skeletalModel_t*>(md5) : type == MOD_IQM ? iqm : nullptr;
}

void R_InitModels()
{
    tr.models.clear();
    // The first record gets index 0 and stays MOD_BAD. Handle 0 can therefore mean failure, and
    // R_GetModelByHandle has something to return for a bad handle.
    R_AllocModel();
}

model_t* R_AllocModel()
{
    if (tr.models.size() == MAX_MODELS) {
        return nullptr;
    }
    model_t* model = R_HunkRecord<model_t>();
    // Taken before the push, the size is the slot that the record is about to fill, so index and
    // position agree.
    model->index = static_cast<int>(tr.models.size());
    tr.models.push_back(model);
    return model;
}

model_t* R_GetModelByHandle(int handle)
{
    if (handle < 0 || handle >= std::ssize(tr.models)) {
        Log::Warn("R_GetModelByHandle: index=%d out of range", handle);
        return tr.models[0];
    }
    return tr.models[handle];
}

int RE_RegisterModel(const char* givenName)
{
    const std::string_view name = givenName ? givenName : "";
    if (name.empty()) {
        Log::Notice("RE_RegisterModel: NULL name");
        return 0;
    }
    // A name as long as the buffer is refused too, as the terminator needs a place.
    if (name.size() >= MODEL_NAME_SIZE) {
        Log::Notice("Model name exceeds MAX_MVPATH\n");
        return 0;
    }
    // Names are compared with their case. Model 0 has an empty name, which cannot match here
    // because empty names were turned away above.
    for (const model_t* known : tr.models) {
        if (known->name == name) {
            return known->type == MOD_BAD ? 0 : known->index;
        }
    }

    // A record that fails to load stays, so that its name is not tried again.
    model_t* const model = R_AllocModel();
    if (!model) {
        Log::Warn("RE_RegisterModel: R_AllocModel() failed for '%s'", name);
        return 0;
    }
    Mv_strncpyz(model->name, name);
    R_FinishPendingCommands();
    // The frame-animated loader also gets its turn when the skeletal one recognised the name but
    // could not load the file.
    return LoadSkeletalModel(*model) || LoadFrameAnimatedModel(*model) ? model->index : 0;
}
