// The debug overlays of a view's lights and entities.
#include "renderer/tr_backend/debug/overlays.h"
#include "renderer/tr_backend/draw_surfs.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_common/surface/interaction.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_model/md5.h"
#include "renderer/tr_model/model.h"
#include "renderer/tr_shade/screen_space.h"
#include "renderer/tr_vbo/buffers.h"
#include "renderer/tr_vbo/stamps.h"
#include "renderer/tr_world/lights/volume.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <utility>

namespace {

constexpr float LIGHT_ALPHA = 0.2f;
constexpr float LIGHT_MARKER_HALF_SIZE = 2;
constexpr float ORIGIN_MARKER_HALF_SIZE = 1;

// By a light's shadow level of detail.
constexpr Color::Color DETAIL_COLORS[] = {Color::Red,    Color::Green,   Color::Blue,
                                          Color::Yellow, Color::Magenta, Color::Cyan};

// A bone in the model's space.
struct Joint {
    int parent; // negative for a root
    glm::vec3 position;
};

using JointBuffer = std::array<Joint, MAX_BONES>;

std::span<const interaction_t> ViewInteractions()
{
    return {backEnd.view.interactions, static_cast<size_t>(backEnd.view.numInteractions)};
}

std::span<trRefEntity_t> SceneEntities()
{
    return {backEnd.scene.entities, static_cast<size_t>(backEnd.scene.numEntities)};
}

bool IsHiddenBody(const trRefEntity_t& entity)
{
    // At portal level 0 the view is the viewer's own, where a third-person body would surround the
    // eye. Views through a portal do show it.
    return (entity.renderFlags & RF_THIRD_PERSON) && backEnd.view.portalLevel == 0;
}

// The matrices are uniforms, one set for a whole draw, so each entity needs a batch of its own.
// The caller appends in the entity's space and closes the batch with Tess_End before the next
// entity is begun.
void BeginEntityBatch(trRefEntity_t& entity)
{
    RB_ActivateEntity(entity);
    RB_UpdateOverlayMatrices();
    Tess_BeginOverlay();
}

Color::Color LightColor(const trRefLight_t& light)
{
    if (!r_showShadowLod->integer) {
        return Color::Blue;
    }
    // Levels 0 to 5 have a colour each; any level past the table is grey instead of reading beyond
    // its end.
    return light.shadowDetail < std::size(DETAIL_COLORS) ? DETAIL_COLORS[light.shadowDetail] : Color::MdGrey;
}

orientationr_t LightOrientation(const trRefLight_t& light)
{
    orientationr_t orientation{};
    orientation.origin = light.origin;
    orientation.axis = glm::mat3_cast(light.rotation);
    // Widening the 3x3 rotation fills the rest with the identity, so only the translation column
    // is left to set.
    orientation.transformMatrix = orientation.axis;
    orientation.transformMatrix[3] = glm::vec4(light.origin, 1);
    orientation.modelViewMatrix = backEnd.view.world.viewMatrix * orientation.transformMatrix;
    // A vector times a matrix multiplies by the transpose, which for a rotation is the inverse.
    // With a light turned 90 degrees about Z and the viewer 5 units along world Y from it, the
    // result is (5, 0, 0).
    orientation.viewOrigin = (backEnd.view.orientation.origin - light.origin) * orientation.axis;
    return orientation;
}

void AddLightMarkers(const trRefLight_t& light, const Color::Color& color)
{
    const auto mark = [&](const glm::vec3& point) { Tess_AddMarker(point, LIGHT_MARKER_HALF_SIZE, color); };
    const auto markIfSet = [&](const glm::vec3& point) {
        // A zero vector counts as not set, and gets no marker.
        if (point != glm::vec3(0)) {
            mark(point);
        }
    };
    // Only a projected light has the target, right and up vectors marked below; for the other
    // types the centre alone is of interest.
    if (light.rlType != RL_PROJ) {
        markIfSet(light.center);
        return;
    }
    mark(light.projTarget);
    mark(light.projRight);
    mark(light.projUp);
    markIfSet(light.projStart);
    markIfSet(light.projEnd);
}

void DrawLightVolume(const trRefLight_t& light)
{
    const Color::Color color = LightColor(light).WithAlpha(LIGHT_ALPHA);
    // A constant colour is needed because the prebuilt volume below supplies positions only. It
    // also covers the tessellated shape and its markers.
    RB_SetOverlayColor(color);
    Tess_BeginOverlay();
    if (light.fromWorld && light.volumeVertexBuffer && light.volumeIndexBuffer) {
        // The prebuilt volume is drawn in world space, whereas the tessellated one and its markers
        // are given relative to the light.
        RB_SetOverlayOrientation(backEnd.view.world);
        R_BindVBO(light.volumeVertexBuffer);
        R_BindIBO(light.volumeIndexBuffer);
        GL_VertexAttribsState(ATTRIB_POSITION);
        // Nothing was appended to the batch, so the counts of the bound buffers are entered by
        // hand to tell the draw how much to take.
        tess.numVertexes = light.volumeVertexCount;
        tess.numIndexes = light.volumeIndexCount;
    } else {
        RB_SetOverlayOrientation(LightOrientation(light));
        R_TessLight(light, color, false);
        AddLightMarkers(light, color);
    }
    Tess_End();
}

void AddSurfaceBoxes(const Surface& surface, const trRefEntity_t& entity)
{
    // The result is read only in the cases whose surfaces carry bounds. An MDV surface takes the
    // entity's box instead, and other types add nothing.
    const BoundedSurface* bounded = AsBoundedSurface(surface);
    const auto addWithOrigin = [&](const Color::Color& color) {
        Tess_AddBox({bounded->bounds[0], bounded->bounds[1]}, color);
        Tess_AddMarker(bounded->origin, ORIGIN_MARKER_HALF_SIZE, Color::White);
    };
    switch (surface.surfaceType) {
    case SF_FACE:
        return addWithOrigin(Color::MdGrey);
    case SF_GRID:
        return addWithOrigin(Color::Cyan);
    case SF_TRIANGLES:
        return addWithOrigin(Color::Magenta);
    case SF_VBO_MESH:
        return Tess_AddBox({bounded->bounds[0], bounded->bounds[1]}, Color::White);
    case SF_MDV:
        return Tess_AddBox(entity.localBounds, Color::White);
    default:
        return;
    }
}

// The entity's own pose, or else the bind pose of its MD5 model; empty when it has neither.
std::span<const Joint> JointsOf(const trRefEntity_t& entity, JointBuffer& joints)
{
    size_t count = 0;
    // Only an absolute pose is used, as its translations already lie in the model's space and need
    // just the pose's scale. Any other type falls through to the model.
    if (const refSkeleton_t& pose = entity.skeleton; pose.type == SK_ABSOLUTE) {
        // The bone count is cut to MAX_BONES, the size of the buffer being filled.
        for (const skeletonBone_t& bone : std::span(pose.bones, std::min<size_t>(pose.numBones, MAX_BONES))) {
            joints[count++] = {bone.parentIndex, bone.transform.translation * pose.scale};
        }
    } else if (const model_t* model = R_GetModelByHandle(entity.model); model->type == MOD_MD5) {
        for (const modelJoint_t& joint : model->md5->joints) {
            const boneTransform_t& toJoint = joint.inverseBindPose;
            // The joint lies where its inverse bind pose maps to zero, so the transform is undone
            // for that point. Without rotation, a scale of 2 and a translation of (-6, 0, 0) give
            // (3, 0, 0), since 2 * 3 - 6 = 0.
            joints[count++] = {joint.parent, glm::conjugate(toJoint.rotation) * -toJoint.translation / toJoint.scale};
        }
    }
    // The span looks into the caller's buffer, so it holds only until that buffer is filled again.
    return std::span(joints).first(count);
}

void AddBones(std::span<const Joint> joints)
{
    for (size_t i = 0; i < joints.size(); ++i) {
        // A module's pose may name any parent.
        if (const int parent = joints[i].parent; parent < std::ssize(joints)) {
            // A root's pointer starts at the model's origin, and a root lying exactly there gets
            // none. Colours repeat once the table is used up.
            Tess_AddPointer(parent < 0 ? glm::vec3(0) : joints[parent].position, joints[i].position,
                            Color::g_color_table[i % std::size(Color::g_color_table)]);
        }
    }
}

} // namespace

void RB_ShowLightVolumes()
{
    RB_BeginOverlay(OVERLAY_WIREFRAME);
    // Cleared so that the first interaction always counts as a new light, even if its light was
    // the last one active before.
    backEnd.activeLight = nullptr;
    for (const interaction_t& interaction : ViewInteractions()) {
        // Draws a light once for each run of neighbouring interactions: A, A, B gives two volumes.
        // The light is made active before its volume is drawn.
        if (std::exchange(backEnd.activeLight, interaction.light) != interaction.light) {
            DrawLightVolume(*interaction.light);
        }
    }
}

void RB_ShowLightInteractions()
{
    RB_BeginOverlay(OVERLAY_WIREFRAME);
    for (const interaction_t& interaction : ViewInteractions()) {
        BeginEntityBatch(*interaction.entity);
        // The batch is already in the entity's space, which is where the surface's bounds are
        // taken to lie.
        AddSurfaceBoxes(*interaction.surface, *interaction.entity);
        Tess_End();
    }
}

void RB_ShowEntityTransforms()
{
    RB_BeginOverlay(OVERLAY_WIREFRAME);
    for (trRefEntity_t& entity : SceneEntities()) {
        if (!IsHiddenBody(entity) && entity.cull != CULL_OUT) {
            BeginEntityBatch(entity);
            Tess_AddBox(entity.localBounds, Color::Blue);
            Tess_AddMarker(glm::vec3(0), ORIGIN_MARKER_HALF_SIZE, Color::White);
            Tess_End();
        }
    }
}

void RB_ShowSkeletons()
{
    RB_BeginOverlay(OVERLAY_WIREFRAME);
    JointBuffer joints;
    for (trRefEntity_t& entity : SceneEntities()) {
        // Unlike the boxes of RB_ShowEntityTransforms, skeletons are added for culled entities
        // too.
        if (!IsHiddenBody(entity)) {
            BeginEntityBatch(entity);
            AddBones(JointsOf(entity, joints));
            Tess_End();
        }
    }
}

void RB_ShowLightScissors()
{
    RB_BeginOverlay(OVERLAY_WIREFRAME);
    RB_SetOverlayColor(Color::White);
    // Scissors are in pixels, so the pixel projection has to be in place before the matrices are
    // handed to the program, and kept until the last quad is drawn.
    const ScopedMatrices pixels = RB_PushPixelProjection();
    RB_UpdateOverlayMatrices();
    for (const interaction_t& interaction : ViewInteractions()) {
        // The outline runs through the last pixels inside. A scissor at 100 with width 50 covers
        // pixels 100 to 149, so its right edge is put at 149, not 150.
        const ScreenRect lastPixels{interaction.scissorX, interaction.scissorY, interaction.scissorWidth - 1,
                                    interaction.scissorHeight - 1};
        Tess_InstantQuad(lastPixels.Corners());
    }
}
