// Culls a scene's entities, lights them, and adds their surfaces to the view.
#include "renderer/tr_main/entities.h"

#include "core/error.h"
#include "core/log/log.h"
#include "renderer/tr_common/cvars/buffers.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/matrix.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "renderer/tr_common/view/orientation.h"
#include "renderer/tr_main/projection.h"
#include "renderer/tr_main/world_walk.h"
#include "renderer/tr_model/iqm.h"
#include "renderer/tr_model/materials.h"
#include "renderer/tr_model/md3.h"
#include "renderer/tr_model/md5.h"
#include "renderer/tr_model/model.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_world/lights/light_grid.h"
#include "renderer/tr_world/world.h"

#include <algorithm>

namespace {

// Turns the scene's entities into draw surfaces for the current view. R_AddEntitySurfaces makes
// each entity current and dispatches on its kind; for models, AddModel sets the orientation, and
// the handler for the model type then computes bounds, culls, lights and submits in that order.
// These steps communicate through the globals tr.orientation and tr.currentEntity and through
// fields written back to the entity, so their order matters. Sprites and missing models skip
// culling and lighting.
constexpr float MAX_LOD_SCALE = 20;
constexpr int FIRST_SHADOW_MAP_TECHNIQUE = 2;

// Stands for a whole entity: a sprite, or the axes that show a missing model.
constexpr Surface entitySurface{SF_ENTITY};

// The player's own body: unseen except in mirrors and portals, but still a caster of shadows.
bool IsPersonal(const trRefEntity_t& entity)
{
    return (entity.renderFlags & RF_THIRD_PERSON) && tr.viewParms.portalLevel == 0;
}

int FogNumber(const Bounds& box)
{
    if ((tr.refdef.flags & RDF_NOWORLDMODEL) || !tr.world) {
        return NO_FOG;
    }
    // The search starts at 1, so entry 0 is never matched. The first overlapping volume wins, and
    // boxes that merely touch do not overlap: a box ending at x = 10 misses a fog starting at 10.
    for (int i = 1; i < std::ssize(tr.world->fogs); i++) {
        const Bounds& fog = tr.world->fogs[i].bounds;
        if (glm::all(glm::lessThan(box.mins, fog.maxs)) && glm::all(glm::greaterThan(box.maxs, fog.mins))) {
            return i;
        }
    }
    return NO_FOG;
}

void SetBounds(trRefEntity_t& entity, const Bounds& local)
{
    entity.localBounds = local;
    // Reads the global orientation, so R_RotateEntityForViewParms must already have run for this
    // entity.
    entity.worldBounds = MatrixTransformBounds(tr.orientation.transformMatrix, local);
}

void CullByBox(trRefEntity_t& entity, FrontEndCounters::CullCounts& counts)
{
    entity.cull = R_CullBox(entity.worldBounds);
    counts.Count(entity.cull);
}

// Lights a model entity that has survived culling, and adds its surfaces. `shaderOf` takes a surface's index.
template <typename SurfaceRecord, typename ShaderLookup>
void AddModelSurfaces(trRefEntity_t& entity, std::span<const SurfaceRecord> surfaces, ShaderLookup shaderOf)
{
    // The player's own body is not drawn in this view, so its light is needed only when a
    // shadow-map technique is on.
    if (!IsPersonal(entity) || r_shadows->integer >= FIRST_SHADOW_MAP_TECHNIQUE) {
        R_SetupEntityLighting(tr.refdef, entity);
    }
    const int fogNum = FogNumber(entity.worldBounds);
    for (int i = 0; i < std::ssize(surfaces); i++) {
        shader_t* const shader = shaderOf(i);
        if (!IsPersonal(entity)) {
            R_AddDrawSurf(&surfaces[i], shader, NO_LIGHTMAP, fogNum);
        }
    }
}

void AddSprite(const trRefEntity_t& entity)
{
    if (!IsPersonal(entity)) {
        // A sprite turns to no model axes, so a box of its radius around the origin is enough for
        // finding the fog.
        const Bounds box{entity.origin - entity.radius, entity.origin + entity.radius};
        R_AddDrawSurf(&entitySurface, R_GetShaderByHandle(entity.customShader), NO_LIGHTMAP, FogNumber(box));
    }
}

void AddMissingModel(trRefEntity_t& entity)
{
    if (!IsPersonal(entity)) {
        entity.localBounds = entity.worldBounds = {};
        R_GetShaderByHandle(entity.customShader); // for its warning
        R_AddDrawSurf(&entitySurface, tr.defaultShader, NO_LIGHTMAP, NO_FOG);
    }
}

void R_AddBSPModelSurfaces(trRefEntity_t& entity, const bspModel_t& model)
{
    SetBounds(entity, model.bounds);
    entity.cull = R_CullBox(entity.worldBounds);
    if (entity.cull == CULL_OUT) {
        return;
    }
    // Lit from the middle of the box, since a world model's origin need not lie near its geometry.
    const glm::vec3 center = entity.worldBounds.Center();
    R_SetupEntityLighting(tr.refdef, entity, &center);
    const int fogNum = FogNumber(entity.worldBounds);
    for (bspSurface_t& surface : model.surfaces) {
        R_AddWorldSurface(surface, fogNum, ALL_VIEW_PLANE_BITS);
    }
}

void CheckFrames(trRefEntity_t& entity, const model_t& model, const mdvModel_t& level)
{
    const ptrdiff_t count = std::ssize(level.frames);
    // One bad frame resets both, so that no blend mixes a valid frame with a replaced one. With 10
    // frames, 9 is accepted and 10 is not. Frame 0 must exist.
    if (std::min(entity.frame, entity.oldFrame) < 0 || std::max(entity.frame, entity.oldFrame) >= count) {
        Log::Debug("R_AddMDVSurfaces: no such frame %d to %d for '%s' (%d)", entity.oldFrame, entity.frame, model.name,
                   count);
        entity.frame = entity.oldFrame = 0;
    }
}

// The part of half the view's height that a sphere at the entity covers, at most 1; 0 behind the camera.
float ProjectedRadius(const trRefEntity_t& entity, float radius)
{
    const orientationr_t& camera = tr.viewParms.orientation;
    // Depth along the camera's forward axis, not the straight-line distance.
    const float distance = glm::dot(entity.origin, camera.axis[0]) - glm::dot(camera.origin, camera.axis[0]);
    if (distance <= 0) {
        return 0;
    }
    // The sphere is treated as if it stood in the centre of the view, where y / w = 1 is the top
    // edge. With a 90 degree vertical field of view, radius 32 at depth 128 gives 0.25.
    const glm::vec4 top = tr.viewParms.projectionMatrix * glm::vec4(0, radius, -distance, 1);
    return std::min(top.y / top.w, 1.0f);
}

int ComputeLod(const trRefEntity_t& entity, const model_t& model)
{
    if ((entity.renderFlags & RF_NO_LOD) || model.numLods < 2) {
        return 0;
    }
    // Indexes the frame directly, so the entity's frames must have been checked against level 0
    // beforehand.
    const float size = ProjectedRadius(entity, RadiusFromBounds(model.mdv[0]->frames[entity.frame].bounds));
    // Size 0, as for an entity behind the camera, selects the finest level before bias. With a
    // scale of 4 and a size of 0.125 the coarseness is 0.5, which picks level 2 of 4.
    const float coarseness = size == 0 ? 0 : 1 - std::min(r_lodScale->value, MAX_LOD_SCALE) * size;
    const int last = model.numLods - 1;
    const int level =
        coarseness > 0 ? static_cast<int>(std::min(coarseness, 1.0f) * static_cast<float>(model.numLods)) : 0;
    // A coarseness of 1 would give a level one past the end, hence the inner minimum. The bias is
    // added in 64 bits, so an extreme setting clamps instead of overflowing.
    return static_cast<int>(std::clamp<int64_t>(int64_t{std::min(level, last)} + r_lodBias->integer, 0, last));
}

cullResult_t CullFrameSphere(const Md3::Frame& frame)
{
    if (r_nocull->integer) {
        // With culling off, the answer "clipped" keeps the entity and sends CullFrames on to the
        // box test.
        return CULL_CLIP;
    }
    const glm::vec3 center = tr.orientation.transformMatrix * glm::vec4(frame.localOrigin, 1);
    cullResult_t result = CULL_IN;
    for (int i = 0; i < VIEW_CULL_PLANES; i++) {
        const cplane_t& plane = tr.viewParms.frustums[0][i];
        const float distance = glm::dot(center, plane.normal) - plane.dist;
        // Being wholly behind one plane settles it, while touching a plane only marks the result
        // as clipped and the loop goes on. For radius 10, a distance of -12 is out, 5 is clipped,
        // and 15 leaves the result as it was.
        if (distance < -frame.radius) {
            return CULL_OUT;
        }
        result = distance <= frame.radius ? CULL_CLIP : result;
    }
    return result;
}

// The spheres settle it when they agree on inside or outside. They do not follow scaled axes.
void CullFrames(trRefEntity_t& entity, const Md3::Frame& frame, const Md3::Frame& oldFrame)
{
    if (!entity.nonNormalizedAxes) {
        entity.cull = CullFrameSphere(frame);
        // When both frames are the same object, the second test is skipped. Spheres that disagree
        // are not counted, and the box decides instead.
        if (&oldFrame == &frame || CullFrameSphere(oldFrame) == entity.cull) {
            tr.counters.mdvSphereCull.Count(entity.cull);
            if (entity.cull != CULL_CLIP) {
                return;
            }
        }
    }
    CullByBox(entity, tr.counters.mdvBoxCull);
}

void R_AddMDVSurfaces(trRefEntity_t& entity, const model_t& model)
{
    // Must come first: it may replace the entity's frame numbers, which index the level's frames
    // below.
    const mdvModel_t& level = R_ChooseMDVLevel(entity, model);
    Bounds bounds = level.frames[entity.frame].bounds;
    // The box covers both frames because the drawn pose lies between them.
    bounds.Add(level.frames[entity.oldFrame].bounds);
    SetBounds(entity, bounds);
    CullFrames(entity, level.frames[entity.frame], level.frames[entity.oldFrame]);
    if (entity.cull == CULL_OUT) {
        return;
    }

    // The index refers to the plain surfaces even when the batched ones are drawn, so both lists
    // must be in the same order.
    const auto shaderOf = [&](int index) { return GetMDVSurfaceShader(entity, level.surfaces[index]); };
    if (r_vboModels->integer) {
        AddModelSurfaces(entity, level.vboSurfaces, shaderOf);
    } else {
        AddModelSurfaces(entity, level.surfaces, shaderOf);
    }
}

Bounds Scaled(const Bounds& bounds, float scale)
{
    // Needs a scale that is not negative, or the minimum and maximum would change places.
    return {bounds.mins * scale, bounds.maxs * scale};
}

void R_AddMD5Surfaces(trRefEntity_t& entity, const md5Model_t& model)
{
    const refSkeleton_t& skeleton = entity.skeleton;
    // Without a skeleton the model's own box is used; a posed skeleton brings its own, still
    // unscaled.
    SetBounds(entity, skeleton.type == SK_NONE ? model.bounds : Scaled(skeleton.bounds, skeleton.scale));
    CullByBox(entity, tr.counters.md5BoxCull);
    if (entity.cull == CULL_OUT) {
        return;
    }
    if (R_UsesMD5Batches(model)) {
        AddModelSurfaces(entity, model.vboSurfaces, [&](int index) { return GetMD5BatchShader(entity, model, index); });
    } else {
        AddModelSurfaces(entity, model.surfaces, [&](int index) { return GetMD5SurfaceShader(entity, model, index); });
    }
}

void R_AddIQMSurfaces(trRefEntity_t& entity, const IQModel_t& model)
{
    Bounds bounds = model.bounds;
    // Only the first animation's first frame is added, and either list may be empty. The
    // skeleton's box covers the current pose.
    if (!model.animations.empty() && !model.animations.front().bounds.empty()) {
        bounds.Add(model.animations.front().bounds.front());
    }
    bounds.Add(entity.skeleton.bounds);
    SetBounds(entity, Scaled(bounds, entity.skeleton.scale));
    CullByBox(entity, tr.counters.md5BoxCull);
    // First-person models are submitted even when their box is culled, and entity.cull still says
    // they are out.
    if (entity.cull != CULL_OUT || (entity.renderFlags & RF_FIRST_PERSON)) {
        AddModelSurfaces(entity, model.surfaces,
                         [&](int index) { return GetIQMSurfaceShader(entity, model.surfaces[index], index); });
    }
}

void AddModel(trRefEntity_t& entity)
{
    // Sets the orientation that the bounds and sphere tests below depend on.
    R_RotateEntityForViewParms(entity, tr.viewParms, tr.orientation);
    const model_t& model = *R_GetModelByHandle(entity.model);
    switch (model.type) {
    case MOD_BAD:
        return AddMissingModel(entity);
    case MOD_BSP:
        return R_AddBSPModelSurfaces(entity, *model.bsp);
    case MOD_MESH:
        return R_AddMDVSurfaces(entity, model);
    case MOD_MD5:
        return R_AddMD5Surfaces(entity, *model.md5);
    case MOD_IQM:
        return R_AddIQMSurfaces(entity, *model.iqm);
    }
    // Reached by a model type that has no case above; each case returns.
    Sys::Drop("R_AddEntitySurfaces: Bad modeltype");
}

} // namespace

const mdvModel_t& R_ChooseMDVLevel(trRefEntity_t& entity, const model_t& model)
{
    if (entity.renderFlags & RF_WRAP_FRAMES) {
        const auto count = static_cast<int>(model.mdv[0]->frames.size());
        // With 10 frames, 23 becomes 3. A negative number keeps its sign, so -1 stays -1 and
        // CheckFrames then resets it.
        entity.frame %= count;
        entity.oldFrame %= count;
    }
    // Checked twice: ComputeLod reads a frame of level 0, and the chosen level may hold fewer
    // frames than level 0.
    CheckFrames(entity, model, *model.mdv[0]);
    const mdvModel_t& level = *model.mdv[ComputeLod(entity, model)];
    CheckFrames(entity, model, level);
    return level;
}

// Without GPU skinning no program can read a batch's positions, posed or not.
bool R_UsesMD5Batches(const md5Model_t& model)
{
    return r_vboModels->integer && glConfig2.gpuSkinning && !model.vboSurfaces.empty();
}

void R_AddEntitySurfaces()
{
    const bool isPortalView = tr.viewParms.portalLevel > 0 || tr.viewParms.isMirror;
    for (trRefEntity_t& entity : std::span(tr.refdef.entities, tr.refdef.numEntities)) {
        // R_AddDrawSurf records the current entity and builds it into the sort key, so this must
        // be set before anything is added.
        tr.currentEntity = &entity;
        if ((entity.renderFlags & RF_FIRST_PERSON) && isPortalView) {
            continue;
        }
        if (entity.reType == RT_MODEL) {
            AddModel(entity);
        } else if (entity.reType == RT_SPRITE) {
            // Portal surfaces are accepted but add nothing; any other unknown kind is an error.
            AddSprite(entity);
        } else if (entity.reType != RT_PORTALSURFACE) {
            Sys::Drop("R_AddEntitySurfaces: Bad reType");
        }
    }
}
