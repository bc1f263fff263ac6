// The views seen through mirrors and portals.
#include "renderer/tr_main/portals.h"

#include "core/log/log.h"
#include "core/scope_guard.h"
#include "renderer/tr_backend/portal_passes.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "renderer/tr_main/portal_surfaces.h"
#include "renderer/tr_main/view.h"
#include "renderer/tr_shader/sort.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double SECONDS_PER_MILLISECOND = 0.001;
constexpr double SWAY_RADIANS_PER_MILLISECOND = 0.003;
constexpr double SWAY_DEGREES = 4;

// What lies at a place relative to the surface is seen at the same place relative to the camera.
struct PortalFrames {
    orientation_t surface;
    orientation_t camera;
};

glm::mat3 SurfaceAxes(const glm::vec3& normal)
{
    const glm::vec3 across = PerpendicularVector(normal);
    return {normal, across, glm::cross(normal, across)};
}

PortalFrames MirrorFrames(const cplane_t& plane)
{
    const orientation_t surface{plane.normal * plane.dist, SurfaceAxes(plane.normal)};
    return {surface, {surface.origin, {-surface.axis[0], surface.axis[1], surface.axis[2]}}};
}

// In degrees. A portal entity has no model: its old frame sets the camera in motion, its frame is a speed and its skin
// number an angle.
double CameraRoll(const refEntity_t& entity)
{
    if (entity.oldFrame == 0) {
        return entity.skinNumber;
    }
    if (entity.frame == 0) {
        return std::sin(tr.refdef.time * SWAY_RADIANS_PER_MILLISECOND) * SWAY_DEGREES + entity.skinNumber;
    }
    return entity.frame * SECONDS_PER_MILLISECOND * tr.refdef.time;
}

PortalFrames RemoteCameraFrames(const cplane_t& plane, const refEntity_t& entity)
{
    glm::mat3 axis(-entity.axis[0], -entity.axis[1], entity.axis[2]);
    if (entity.oldFrame != 0 || entity.skinNumber != 0) {
        axis[1] = RotateAroundAxis(axis[1], axis[0], static_cast<float>(CameraRoll(entity)));
        axis[2] = glm::cross(axis[0], axis[1]);
    }
    const glm::vec3 onSurface = entity.origin - PlaneDistance(plane, entity.origin) * plane.normal;
    return {{onSurface, SurfaceAxes(plane.normal)}, {entity.oldOrigin, axis}};
}

void MoveThroughPortal(orientationr_t& viewer, const PortalFrames& frames)
{
    const glm::mat3 surfaceToCamera = frames.camera.axis * glm::transpose(frames.surface.axis);
    viewer.origin = frames.camera.origin + surfaceToCamera * (viewer.origin - frames.surface.origin);
    viewer.axis = surfaceToCamera * viewer.axis;
}

// The direction in eye space in which the view sees a point of the window, measured in the viewport it projects to.
glm::vec3 RayThrough(const viewParms_t& view, const glm::vec2& point)
{
    const ScreenRect& viewport = view.viewport;
    const glm::vec2 device =
        2.0f * (point - glm::vec2(viewport.x, viewport.y)) / glm::vec2(viewport.width, viewport.height) - 1.0f;
    return {device.x / view.projectionMatrix[0][0], device.y / view.projectionMatrix[1][1], -1};
}

// The sides pass through the edges of the scissor, and the near plane is the portal's.
void SetPortalFrustum(viewParms_t& view, const orientation_t& camera)
{
    const auto corners = view.scissor.Corners();
    const auto side = [&](int from, int to) {
        return GeneralPlane(Normalized(glm::cross(RayThrough(view, corners[from]), RayThrough(view, corners[to]))), 0);
    };
    frustum_t& frustum = view.portalFrustum;
    frustum[FRUSTUM_LEFT] = side(0, 3);
    frustum[FRUSTUM_RIGHT] = side(2, 1);
    frustum[FRUSTUM_BOTTOM] = side(1, 0);
    frustum[FRUSTUM_TOP] = side(3, 2);

    const glm::vec3 backwards = camera.axis[0] * view.orientation.axis;
    frustum[FRUSTUM_NEAR] = GeneralPlane({backwards.y, -backwards.z, backwards.x},
                                         glm::dot(view.orientation.origin - camera.origin, camera.axis[0]));
}

// To the nearest corner of the opening.
float NearDistance(const frustum_t& frustum)
{
    const auto equation = [&](int plane) { return glm::vec4(frustum[plane].normal, frustum[plane].dist); };
    float nearestSquared = std::numeric_limits<float>::max();
    for (const int side : {FRUSTUM_LEFT, FRUSTUM_RIGHT}) {
        for (const int edge : {FRUSTUM_BOTTOM, FRUSTUM_TOP}) {
            const glm::vec3 corner = PlanesGetIntersectionPoint(equation(side), equation(edge), equation(FRUSTUM_NEAR));
            nearestSquared = std::min(nearestSquared, VectorLengthSquared(corner));
        }
    }
    return std::max(std::sqrt(nearestSquared), r_znear->value);
}

viewParms_t ViewThrough(const drawSurf_t& drawSurf, const refEntity_t& entity, const screenRect_t& rect)
{
    const bool isMirror = entity.origin == entity.oldOrigin;
    const cplane_t plane = R_PortalPlane(drawSurf);
    const PortalFrames frames = isMirror ? MirrorFrames(plane) : RemoteCameraFrames(plane, entity);

    viewParms_t view = tr.viewParms;
    ++view.portalLevel;
    // Each mirror on the way turns the winding over and a portal's camera keeps it, so a second bounce is upright.
    view.isMirror = view.isMirror != isMirror;
    view.pvsOrigin = entity.oldOrigin;
    view.scissor = {rect.mins.x, rect.mins.y, rect.maxs.x - rect.mins.x + 1, rect.maxs.y - rect.mins.y + 1};
    MoveThroughPortal(view.orientation, frames);
    SetPortalFrustum(view, frames.camera);
    view.zNear = NearDistance(view.portalFrustum);
    return view;
}

template <typename Command>
void QueuePortalCommand(const drawSurf_t& drawSurf)
{
    if (auto* command = R_QueueViewCommand<Command>()) {
        command->surface = &drawSurf;
    }
}

void RenderNestedView(const viewParms_t& view)
{
    const Util::ScopeGuard restore([parent = tr.viewParms] { tr.viewParms = parent; });
    R_RenderView(view);
}

bool RenderViewThrough(const drawSurf_t& drawSurf)
{
    const int level = tr.viewParms.portalLevel;
    if (level > 0 && level >= r_max_portal_levels->integer) {
        Log::Warn("recursive mirror/portal found");
        return false;
    }
    if (r_noportals->integer) {
        return false;
    }
    const std::optional<screenRect_t> rect = R_PortalScreenRect(drawSurf);
    const trRefEntity_t* entity = rect ? R_FindPortalEntity(drawSurf) : nullptr;
    if (!entity) {
        return false;
    }
    QueuePortalCommand<PreparePortalCommand>(drawSurf);
    RenderNestedView(ViewThrough(drawSurf, *entity, *rect));
    QueuePortalCommand<FinalisePortalCommand>(drawSurf);
    return true;
}

} // namespace

bool R_RenderPortalView()
{
    const viewParms_t& view = tr.viewParms;
    return std::any_of(view.drawSurfs + view.firstDrawSurf[SS_PORTAL],
                       view.drawSurfs + view.firstDrawSurf[SS_PORTAL + 1], RenderViewThrough);
}
