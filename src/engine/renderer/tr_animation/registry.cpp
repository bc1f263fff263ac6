// The table of skeletal animations.
#include "renderer/tr_animation/registry.h"

#include "core/log/log.h"
#include "core/text/strings.h"
#include "renderer/tr_animation/animation.h"
#include "renderer/tr_animation/loading.h"
#include "renderer/tr_animation/md5_text.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/globals/ref_file.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/shares/model_globals.h"

namespace {

// Keeps the animations in tr.animations, where the place of a record is its handle and place 0
// holds the default. RE_RegisterAnimation looks up the name, adds a record and loads the file into
// it, while RE_RegisterAnimationIQM adds records for data that is already loaded. Records are
// appended and not removed one by one, so handles hold until R_InitAnimations clears the table.
// That function must run first, since the search skips entry 0 and bad handles are answered with
// it.
constexpr size_t MAX_ANIMATIONS = 4096;

animation_t* R_AllocAnimation(std::string_view name, std::string_view caller)
{
    // The default animation takes one of the places, which leaves 4095 for others.
    if (tr.animations.size() == MAX_ANIMATIONS) {
        Log::Warn("%s: R_AllocAnimation() failed for '%s'", caller, name);
        return nullptr;
    }
    animation_t* const animation = R_HunkRecord<animation_t>();
    animation->name = R_HunkText(name);
    // Taken before push_back, so it equals the place that the record is about to get.
    animation->index = static_cast<int>(tr.animations.size());
    tr.animations.push_back(animation);
    return animation;
}

bool CheckName(std::string_view name, std::string_view caller)
{
    if (name.empty()) {
        Log::Warn("Empty name passed to %s", caller);
    } else if (name.size() >= MODEL_NAME_SIZE) {
        // A name of 63 characters still passes, as one place is kept for the terminator.
        Log::Warn("Animation name exceeds MAX_MVPATH");
    }
    return !name.empty() && name.size() < MODEL_NAME_SIZE;
}

const animation_t* FindAnimation(std::string_view name)
{
    // Skips the default, so its name cannot be found. Case is ignored, so names that differ in
    // case alone share a record.
    for (const animation_t* animation : std::span(tr.animations).subspan(1)) {
        if (Str::IsIEqual(animation->name, name)) {
            return animation;
        }
    }
    return nullptr;
}

// False when there is no such file. A file that does not parse leaves `loaded` null.
bool LoadAnimationFile(const std::string& name, const md5Anim_t*& loaded)
{
    const RefFile file(name);
    if (!file) {
        return false;
    }
    try {
        // The parser receives a pointer without a length, so a zero byte has to follow the bytes
        // of the file.
        const std::string_view text = Util::AsText(file.Bytes());
        RequireOfModel(Str::IsIPrefix(MD5_IDENTIFIER, text), "RE_RegisterAnimation: unknown fileid for '%s'", name);
        loaded = R_LoadMD5Anim(text.data(), name);
    } catch (const BadModelFile& refusal) {
        Log::Warn("%s", refusal.message);
        Log::Warn("couldn't load '%s'", name);
    }
    return true;
}

int HandleOf(const animation_t* animation)
{
    // A record with neither kind of data marks a name that failed before. Answering 0 from it
    // spares a second attempt to load the file.
    return animation && (animation->md5 || animation->iqm) ? animation->index : 0;
}

} // namespace

void R_InitAnimations()
{
    tr.animations.clear();
    R_AllocAnimation("<default animation>", __func__);
}

const animation_t& R_GetAnimationByHandle(int handle)
{
    if (handle < 0 || handle >= std::ssize(tr.animations)) {
        Log::Warn("R_GetAnimationByHandle: index=%d out of range", handle);
        return *tr.animations[0];
    }
    return *tr.animations[handle];
}

int RE_RegisterAnimation(const char* givenName)
{
    // A null name is treated as an empty one, which CheckName refuses with a warning.
    const std::string name = givenName ? givenName : "";
    if (!CheckName(name, __func__)) {
        return 0;
    }
    if (const animation_t* known = FindAnimation(name)) {
        return HandleOf(known);
    }

    // An IQM animation comes with its model; asking for it earlier leaves a failed record under its name.
    animation_t* const animation = R_AllocAnimation(name, __func__);
    if (!animation || Str::IFind(name, ".iqm:") != std::string::npos) {
        return 0;
    }
    R_FinishPendingCommands();
    // A file that fails to parse still answers this first call with its record, for which no skeleton is built;
    // asking again gives 0.
    return LoadAnimationFile(name, animation->md5) ? animation->index : 0;
}

// Stores the pointer and copies nothing but the name, so `data` must last as long as the registry.
void RE_RegisterAnimationIQM(std::string_view name, const IQAnim_t* data)
{
    if (CheckName(name, __func__) && !FindAnimation(name)) {
        if (animation_t* animation = R_AllocAnimation(name, __func__)) {
            animation->iqm = data;
        }
    }
}

void R_AnimationList_f()
{
    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    // Lists the default and the failed records as well, and the total counts them too.
    for (const animation_t* animation : tr.animations) {
        log.Notice("'%s'", animation->name);
    }
    log.Notice("%8i : Total animations", tr.animations.size());
}
