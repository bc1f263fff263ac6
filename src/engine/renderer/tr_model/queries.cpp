// Questions about registered models: tags, joints, bounds, and the listing.
#include "renderer/tr_model/registry.h"

#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_model/bsp_model.h"
#include "renderer/tr_model/md3.h"
#include "renderer/tr_model/model.h"
#include "renderer/tr_model/skeletal.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace {

// Answers questions about a model by its handle. The entry points turn the handle into a record
// through R_GetModelByHandle, which gives model 0 for a bad one, and then read the union member
// that the record's type allows. Tags come from the joints of a skeleton or from blending two
// frames, while the listing walks tr.models directly.
constexpr int64_t MEGABYTE = 1 << 20;

glm::mat3 NormalizedAxes(const glm::vec3& first, const glm::vec3& second, const glm::vec3& third)
{
    return {Normalized(first), Normalized(second), Normalized(third)};
}

// The root never serves as a tag.
int JointTag(orientation_t& tag, const skeletalModel_t& model, const refSkeleton_t& skeleton, std::string_view name)
{
    // FindJoint gives -1 for an unknown name and 0 for the first joint. Both are refused, as is a
    // joint beyond the skeleton's bones, and the tag is then left untouched.
    const int index = model.FindJoint(name);
    if (index <= 0 || index >= skeleton.numBones) {
        return -1;
    }
    const boneTransform_t& bone = skeleton.bones[index].transform;
    const glm::mat3 axes = glm::mat3_cast(bone.rotation);
    // The joint's axes move round by one place: its third becomes the tag's first, its first the
    // second, and its second the third.
    tag = {skeleton.scale * bone.translation, NormalizedAxes(axes[2], axes[0], axes[1])};
    return index;
}

int FrameTag(orientation_t& tag, const mdvModel_t& model, const refEntity_t& entity, std::string_view name,
             int startIndex)
{
    const auto names = model.tagNames;
    // Clamping keeps the start inside the list: -5 searches from the first tag, and a number past
    // the end finds nothing.
    const auto found =
        std::find(names.begin() + std::clamp<ptrdiff_t>(startIndex, 0, std::ssize(names)), names.end(), name);
    if (found == names.end()) {
        tag = {glm::vec3(0), glm::mat3(1)};
        return -1;
    }

    const ptrdiff_t index = found - names.begin();
    const auto inFrame = [&](int frame) {
        // Tags lie frame by frame, so with 3 tags, tag 1 of frame 2 is at 2 * 3 + 1 = 7. A frame
        // out of range takes the nearest one.
        return model.tags[std::clamp<ptrdiff_t>(frame, 0, std::ssize(model.frames) - 1) * names.size() + index];
    };
    const orientation_t start = inFrame(entity.oldFrame);
    const orientation_t end = inFrame(entity.frame);
    // A backLerp of 0.25 takes a quarter of the old frame and three quarters of the new. Blended
    // axes lose their unit length, hence the normalising below.
    const glm::mat3 axes = start.axis * entity.backLerp + end.axis * (1 - entity.backLerp);
    tag = {start.origin * entity.backLerp + end.origin * (1 - entity.backLerp),
           NormalizedAxes(axes[0], axes[1], axes[2])};
    return static_cast<int>(index);
}

// A frame-animated model answers with the first frame of its finest level, whatever frame an
// entity shows.
Bounds BoundsOf(const model_t& model)
{
    if (const skeletalModel_t* skeletal = model.Skeletal()) {
        return skeletal->bounds;
    }
    return model.type == MOD_BSP    ? model.bsp->bounds
           : model.type == MOD_MESH ? model.mdv[0]->frames[0].bounds
                                    : Bounds{};
}

std::string Megabytes(int64_t size)
{
    // 1572864 bytes give 1 and 524288 * 100 / 1048576 = 50, so "1.50 MB". Further digits are cut
    // off, not rounded.
    return Str::Format("%d.%02d MB", size / MEGABYTE, size % MEGABYTE * 100 / MEGABYTE);
}

void ListLevel(const Log::Logger& log, const mdvModel_t& level, bool showSurfaces)
{
    if (showSurfaces && level.frames.size() > 1) {
        log.Notice("\tnumSurfaces = %i", level.surfaces.size());
        log.Notice("\tnumFrames = %i", level.frames.size());
        for (const mdvSurface_t& surface : level.surfaces) {
            log.Notice("\t\tmesh = '%s'", surface.name);
            log.Notice("\t\t\tnumVertexes = %i", surface.texCoords.size());
            log.Notice("\t\t\tnumTriangles = %i", surface.triangles.size());
        }
    }
    log.Notice("\t\tnumTags = %i", level.tagNames.size());
    for (const char* name : level.tagNames) {
        log.Notice("\t\t\ttagName = '%s'", name);
    }
}

// Returns the number of entries.
int ListModel(const Log::Logger& log, const model_t& model, bool showSurfaces)
{
    if (model.type != MOD_MESH) {
        log.Notice("%s '%s'", Megabytes(model.dataSize), model.name);
        return 1;
    }
    int count = 0;
    for (int level = 0; level < model.numLods; level++) {
        // A slot equal to the one before it only repeats a level. With files for levels 0 and 2
        // alone, slots 1 and 2 both hold the latter, so it is listed once, as LOD 1, and the count
        // is 2.
        if (level == 0 || model.mdv[level] != model.mdv[level - 1]) {
            log.Notice("%s '%s' LOD = %i", Megabytes(model.dataSize), model.name, level);
            ListLevel(log, *model.mdv[level], showSurfaces);
            count++;
        }
    }
    return count;
}

} // namespace

int RE_LerpTagKd(orientation_t* tag, const refEntity_t* entity, const char* tagName, int startIndex)
{
    char name[MODEL_NAME_SIZE];
    Mv_strncpyz(name, tagName, sizeof(name));
    const model_t& model = *R_GetModelByHandle(entity->model);
    if (const skeletalModel_t* skeletal = model.Skeletal()) {
        return JointTag(*tag, *skeletal, entity->skeleton, name);
    }
    return model.type == MOD_MESH ? FrameTag(*tag, *model.mdv[0], *entity, name, startIndex) : -1;
}

int RE_BoneIndex(int handle, const char* boneName)
{
    // Unlike a tag lookup, this accepts the root joint, index 0.
    const skeletalModel_t* const skeletal = R_GetModelByHandle(handle)->Skeletal();
    return skeletal && boneName ? skeletal->FindJoint(boneName) : -1;
}

void R_ModelBounds(int handle, glm::vec3& mins, glm::vec3& maxs)
{
    const Bounds bounds = BoundsOf(*R_GetModelByHandle(handle));
    mins = bounds.mins;
    maxs = bounds.maxs;
}

void R_Modellist_f()
{
    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    const bool showSurfaces = std::string_view(ri.Cmd_Argv(1)) == "frames";
    int64_t totalSize = 0;
    int total = 0;
    // Model 0 is skipped. Records that failed to load are still listed, since they stay in the
    // table.
    for (const model_t* model : std::span(tr.models).subspan(1)) {
        total += ListModel(log, *model, showSurfaces);
        totalSize += model->dataSize;
    }
    log.Notice(" %s total model memory", Megabytes(totalSize));
    log.Notice(" %i total models\n", total);
}
