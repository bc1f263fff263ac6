// Copies what a game module adds to a scene into the frame record.
#include "renderer/tr_scene/scene.h"

#include "core/error.h"
#include "core/log/log.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_common/scene/scene_poly.h"
#include "renderer/tr_world/world.h"

#include <algorithm>

namespace {

// Entities, lights and polygons from a game module are appended to the current frame's arrays,
// with the r_num counters as the next free slots. Several scenes can share one frame: the r_first
// markers tell where the present one begins, and RE_ClearScene moves them up to the counters. The
// entry points ignore input until tr.registered is set and drop whatever no longer fits. Both
// dynamic light calls end in AppendLight, as does the full light description, while both polygon
// calls run through R_AddPolysToScene.
constexpr int FEWEST_POLY_VERTS = 3;

int SceneEntityCount()
{
    // Entity numbers in light ranges count from the start of the scene, not of the frame: with 12
    // entities in the frame and a scene that began at 10, this gives 2.
    return r_numEntities - r_firstSceneEntity;
}

// There must be room for it.
trRefLight_t& AppendLight(const refLight_t& description)
{
    trRefLight_t& light = R_CurrentFrameData().lights[r_numLights++];
    // The slot is cleared first because the next assignment fills only the refLight_t part.
    light = {};
    static_cast<refLight_t&>(light) = description;
    light.restrictFirstEntity = light.restrictLastEntity = NO_ENTITY_RANGE;
    // This must follow the copy of the description, which would overwrite noShadows. Lights with
    // inverse shadows keep their setting even when the cvar is off.
    if (!r_dynamicLightCastShadows->integer && !light.inverseShadows) {
        light.noShadows = true;
    }
    return light;
}

// A restricted light affects the entities that are added before the next dynamic light.
void CloseEntityRange()
{
    if (r_numLights > r_firstSceneLight) {
        trRefLight_t& last = R_CurrentFrameData().lights[r_numLights - 1];
        if (last.HasEntityRange()) {
            // The range is inclusive. A light added after 5 entities starts at 5; if 3 more follow
            // before the next dynamic light, it ends at 7.
            last.restrictLastEntity = SceneEntityCount() - 1;
        }
    }
}

// Gives the first fog whose bounds touch the box around the vertices, so list order decides where
// fogs overlap. The box is seeded from the first vertex, so the span must not be empty;
// R_AddPolysToScene sees to that.
int FogAround(std::span<const polyVert_t> vertices)
{
    if (!tr.world || tr.world->fogs.size() <= 1) {
        return NO_FOG;
    }
    Bounds bounds{vertices[0].position, vertices[0].position};
    for (const polyVert_t& vertex : vertices) {
        bounds.Add(vertex.position);
    }
    for (int fog = NO_FOG + 1; fog < std::ssize(tr.world->fogs); ++fog) {
        if (bounds.Intersects(tr.world->fogs[fog].bounds)) {
            return fog;
        }
    }
    return NO_FOG;
}

// False when the frame is full.
bool AppendPoly(int material, std::span<const polyVert_t> vertices)
{
    BackEndFrameData& frame = R_CurrentFrameData();
    const auto count = static_cast<int16_t>(vertices.size());
    // Both limits are tested before anything is written, so a refused polygon leaves no stray
    // vertices behind.
    if (r_numPolyVerts + count >= frame.maxPolyVerts || r_numPolys >= frame.maxPolys) {
        return false;
    }
    polyVert_t* stored = frame.polyVerts + r_numPolyVerts;
    std::copy(vertices.begin(), vertices.end(), stored);
    r_numPolyVerts += count;
    // The polygon points at the stored copy, so the caller's vertices need not outlive the call.
    frame.polys[r_numPolys++] = {{SF_POLY}, material, count, static_cast<int16_t>(FogAround(vertices)), stored};
    return true;
}

// Polygons lie back to back in the caller's array, each with the same number of vertices: with 4
// apiece, the third starts at vertex 8. When the frame fills up midway, those already stored stay
// in the scene.
void R_AddPolysToScene(int material, int vertexCount, const polyVert_t* vertices, int polygonCount)
{
    if (!tr.registered || !r_drawpolies->integer) {
        return;
    }
    if (material == 0) {
        Log::Warn("RE_AddPolyToScene: NULL poly shader");
        return;
    }
    if (polygonCount <= 0 || vertexCount < FEWEST_POLY_VERTS) {
        return;
    }
    // Equality is refused too, as Tess_CheckOverflow demands strictly fewer vertices than the
    // limit for a batch.
    if (vertexCount >= TESS_MAX_VERTEXES) {
        Sys::Drop("Tess_CheckOverflow: verts > std::max (%d > %d)", vertexCount, TESS_MAX_VERTEXES);
    }
    for (int i = 0; i < polygonCount; ++i, vertices += vertexCount) {
        if (!AppendPoly(material, std::span(vertices, vertexCount))) {
            Log::Debug("RE_AddPolyToScene: r_max_polys or r_max_polyverts reached\n");
            return;
        }
    }
}

} // namespace

// The counters are not reset, so records of earlier scenes stay in the frame untouched.
void RE_ClearScene()
{
    r_firstSceneLight = r_numLights;
    r_firstSceneEntity = r_numEntities;
    r_firstScenePoly = r_numPolys;
    r_firstSceneVisTest = r_numVisTests;
}

void RE_AddRefEntityToScene(const refEntity_t* entity)
{
    if (!tr.registered || r_numEntities >= MAX_REF_ENTITIES) {
        return;
    }
    if (entity->reType < 0 || entity->reType >= RT_COUNT) {
        Sys::Drop("RE_AddRefEntityToScene: bad reType %s", static_cast<int>(entity->reType));
    }
    trRefEntity_t& stored = R_CurrentFrameData().entities[r_numEntities++];
    static_cast<refEntity_t&>(stored) = *entity;
    // The copy above covers only the refEntity_t part, so this flag has to be cleared on its own.
    stored.lightingCalculated = false;
}

void RE_AddRefLightToScene(const refLight_t* light)
{
    if (!tr.registered || r_numLights >= MAX_REF_LIGHTS) {
        return;
    }
    // A light needs a radius or a projection target. The negated comparison also turns away a
    // radius that is not a number.
    if (!(light->radius > 0) && VectorLength(light->projTarget) == 0) {
        return;
    }
    if (light->rlType < 0 || light->rlType >= RL_COUNT) {
        Sys::Drop("RE_AddRefLightToScene: bad rlType %s", static_cast<int>(light->rlType));
    }
    const float fullScale = r_lightScale->value;
    // r_lightScale is both the ceiling and the default: at 2, a requested scale of 3 becomes 2,
    // 0.5 stays, and 0 or less becomes 2.
    AppendLight(*light).scale = light->scale > 0 ? std::min(light->scale, fullScale) : fullScale;
}

void RE_AddDynamicLightToSceneKd(const glm::vec3& origin, float radius, float intensity, float r, float g, float b, int,
                                 int flags)
{
    if (!tr.registered) {
        return;
    }
    // This comes before the tests below, so the previous light's range ends here even if the new
    // light is refused.
    CloseEntityRange();
    if (r_numLights >= MAX_REF_LIGHTS || !(radius > 0) || !(intensity > 0)) {
        return;
    }

    refLight_t description{};
    description.rlType = RL_OMNI;
    description.origin = origin;
    description.rotation = glm::quat(1, 0, 0, 0);
    description.radius = radius;
    description.color = {r, g, b};
    description.inverseShadows = flags & REF_INVERSE_DLIGHT;
    // An inverse light carries its strength as a negative scale.
    description.scale = description.inverseShadows ? -intensity : intensity;

    trRefLight_t& light = AppendLight(description);
    if (flags & REF_RESTRICT_DLIGHT) {
        // The range opens at the next entity to be added. Its end is filled in by CloseEntityRange
        // when the next dynamic light arrives.
        light.restrictFirstEntity = SceneEntityCount();
        light.restrictLastEntity = 0;
    }
}

void RE_AddDynamicLightToSceneMv3A(const glm::vec3& origin, float intensity, float r, float g, float b)
{
    if (tr.registered) {
        // The caller's intensity serves as the radius, and r_lightScale supplies the strength: an
        // intensity of 300 gives a light of radius 300.
        RE_AddDynamicLightToSceneKd(origin, intensity, r_lightScale->value, r, g, b, 0, 0);
    }
}

void RE_AddPolyToSceneKd(int material, int vertexCount, const polyVert_t* vertices)
{
    R_AddPolysToScene(material, vertexCount, vertices, 1);
}

void RE_AddPolysToScene(int material, int vertexCount, const polyVert_t* vertices, int polygonCount)
{
    R_AddPolysToScene(material, vertexCount, vertices, polygonCount);
}
