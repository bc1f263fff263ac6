// The matrices and planes that follow from a view's camera, and the tests against them.
#include "renderer/tr_main/projection.h"

#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_common/view/projection.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr float FAR_DISTANCE_WITHOUT_WORLD = 2048;

// Neighbouring shadow splits overlap a little, so that no pixel falls between them.
constexpr float SPLIT_FAR_STRETCH = 1.005f;
constexpr float SPLIT_NEAR_SHRINK = 0.995f;

// To the farthest corner of all that the view sees.
float FarDistance(const viewParms_t& view)
{
    if (tr.refdef.flags & RDF_NOWORLDMODEL) {
        return FAR_DISTANCE_WITHOUT_WORLD;
    }
    // Moving the bounds so that the viewer is their origin makes the radius a distance from the
    // eye, whichever way the view is turned.
    const glm::vec3& origin = view.orientation.origin;
    return RadiusFromBounds({view.visBounds.mins - origin, view.visBounds.maxs - origin});
}

// The cotangent of half the angle. 90 degrees give 1: at depth 1 the edge of the view lies 1 to
// the side.
float ProjectionScale(float fieldOfView)
{
    return static_cast<float>(1 / std::tan(DegreesToRadians(fieldOfView * 0.5f)));
}

cplane_t PlaneThrough(const glm::vec3& point, const glm::vec3& normal)
{
    return GeneralPlane(normal, glm::dot(point, normal));
}

glm::vec3 PointAhead(const viewParms_t& view, float distance)
{
    return view.orientation.origin + distance * view.orientation.axis[0];
}

// Two opposite sides of the frustum, which lie along `across` from the line of sight.
void SetSidePlanes(const orientationr_t& camera, float fieldOfView, const glm::vec3& across, cplane_t& one,
                   cplane_t& other)
{
    // In single precision up to the fraction of a half turn.
    const double halfAngle = static_cast<double>(fieldOfView * (1.0f / 180)) * (std::numbers::pi / 2);
    // Both normals point into the frustum. At 90 degrees sine and cosine are about 0.707, so each
    // normal leans 45 degrees away from the line of sight; a wider view turns them further ahead.
    const glm::vec3 ahead = static_cast<float>(std::sin(halfAngle)) * camera.axis[0];
    const glm::vec3 inwards = static_cast<float>(std::cos(halfAngle)) * across;
    one = PlaneThrough(camera.origin, ahead + inwards);
    other = PlaneThrough(camera.origin, ahead - inwards);
}

cplane_t EyePlaneToWorld(const cplane_t& plane, const glm::mat4& viewMatrix)
{
    // The transpose undoes the rotation only because a view matrix has no scale.
    const glm::mat3 eyeToWorld = glm::transpose(glm::mat3(viewMatrix));
    const glm::vec3 normal = eyeToWorld * plane.normal;
    // The matrix's last column is the negated camera position, already rotated into eye space.
    // Rotating it back and negating it yields the camera in the world, by which the plane is then
    // shifted.
    const glm::vec3 camera = -(eyeToWorld * glm::vec3(viewMatrix[3]));
    return GeneralPlane(normal, plane.dist + glm::dot(normal, camera));
}

// Between an even and a logarithmic division of the view's depth.
float SplitDistance(const viewParms_t& view, float fraction)
{
    // Needs the finite zFar and a zNear above 0. With near 4, far 1024 and fraction 0.5, the even
    // part is 514 and the logarithmic one 4 * 16 * 1.005 = 64.32; a weight of 0.9 mixes them to
    // about 109.3.
    const float weight = r_parallelShadowSplitWeight->value;
    const float even = (view.zFar - view.zNear) * fraction + view.zNear;
    return even * (1 - weight) + weight * SPLIT_FAR_STRETCH * view.zNear * std::pow(view.zFar / view.zNear, fraction);
}

} // namespace

void R_SetupProjection(bool infinite)
{
    viewParms_t& view = tr.viewParms;
    // A nested view arrives with zNear already set to the distance of the portal's opening, which
    // must survive both calls.
    if (view.portalLevel == 0) {
        view.zNear = r_znear->value;
    }
    // A nonzero r_zfar can only push the far plane out, never pull it in front of what is visible.
    if (r_zfar->value != 0) {
        view.zFar = std::max(FarDistance(view), r_zfar->value);
    } else {
        view.zFar = infinite ? 0 : FarDistance(view);
    }

    glm::mat4 projection(0);
    projection[0][0] = ProjectionScale(tr.refdef.fovX);
    projection[1][1] = ProjectionScale(tr.refdef.fovY);
    projection[2][3] = -1;
    // With near 4 and far 1024, a point 4 ahead gets clip z 0, and one 1024 ahead gets clip z 1024
    // with w 1024, hence device depths 0 and 1.
    if (view.zFar > 0 && !infinite) {
        projection[2][2] = view.zFar / (view.zNear - view.zFar);
        projection[3][2] = view.zNear * view.zFar / (view.zNear - view.zFar);
    } else {
        // Here the near plane lands at device depth -1: for near 4, (4 - 8) / 4. Depth approaches
        // 1 with distance but never reaches it.
        projection[2][2] = -1;
        projection[3][2] = -2 * view.zNear;
    }
    view.projectionMatrix = projection;
}

void R_SetupFrustum()
{
    viewParms_t& view = tr.viewParms;
    frustum_t& frustum = view.frustums[0];
    if (view.portalLevel > 0) {
        // The portal's planes are in eye space, so view.world must already belong to this view.
        // Its near plane lies in the portal, which culls whatever stands between the camera and
        // the opening.
        for (int i = 0; i < VIEW_CULL_PLANES; ++i) {
            frustum[i] = EyePlaneToWorld(view.portalFrustum[i], view.world.viewMatrix);
        }
        return;
    }
    const orientationr_t& camera = view.orientation;
    SetSidePlanes(camera, view.fovX, camera.axis[1], frustum[FRUSTUM_LEFT], frustum[FRUSTUM_RIGHT]);
    SetSidePlanes(camera, view.fovY, camera.axis[2], frustum[FRUSTUM_BOTTOM], frustum[FRUSTUM_TOP]);
    frustum[FRUSTUM_NEAR] = PlaneThrough(PointAhead(view, r_znear->value), camera.axis[0]);
}

void R_SetupUnprojection()
{
    viewParms_t& view = tr.viewParms;
    // Must follow the last R_SetupProjection, or the result would belong to the infinite
    // projection.
    view.unprojectionMatrix = R_UnprojectionMatrix(view.projectionMatrix * view.world.viewMatrix);
}

void R_SetupSplitFrustums()
{
    viewParms_t& view = tr.viewParms;
    const glm::vec3& forward = view.orientation.axis[0];

    // The cvar's range is enforced only when the renderer starts.
    const int splits = std::clamp(r_parallelShadowSplits->integer, 0, MAX_SHADOW_SPLITS - 1);

    cplane_t nearPlane = view.frustums[0][FRUSTUM_NEAR];
    // The view itself keeps frustum 0 and the slices start at 1. Three splits make four slices,
    // ending at fractions 0.25, 0.5, 0.75 and 1; no splits make a single slice.
    for (int i = 1; i <= splits + 1; ++i) {
        const float distance = SplitDistance(view, static_cast<float>(i) / static_cast<float>(splits + 1));
        if (i <= splits) {
            // The end of the last slice divides nothing, so it is not stored.
            view.shadowSplitDistances[i - 1] = distance;
        }
        view.frustums[i] = view.frustums[0];
        view.frustums[i][FRUSTUM_NEAR] = nearPlane;
        view.frustums[i][FRUSTUM_FAR] = PlaneThrough(PointAhead(view, distance), -forward);
        // A slice that ends at 200 is followed by one that starts at 199.
        nearPlane = PlaneThrough(PointAhead(view, SPLIT_NEAR_SHRINK * distance), forward);
    }
}

cullResult_t R_CullBox(const Bounds& bounds)
{
    if (r_nocull->integer) {
        return CULL_CLIP;
    }
    cullResult_t result = CULL_IN;
    for (int i = 0; i < VIEW_CULL_PLANES; ++i) {
        const planeSide_t side = BoxOnPlaneSide(bounds, tr.viewParms.frustums[0][i]);
        if (side == SIDE_BACK) {
            return CULL_OUT;
        }
        // A crossing does not end the loop, since a later plane may still reject the box.
        if (side == SIDE_CROSS) {
            result = CULL_CLIP;
        }
    }
    return result;
}

// The remaining bits also hold for any box inside this one, which lies in front of the same
// planes. Starting from 31, a box wholly in front of planes 0 and 1 leaves 28. After a false
// result the bits may be partly cleared.
bool R_ClipBoxToView(const Bounds& bounds, int& planeBits)
{
    for (int i = 0; i < VIEW_CULL_PLANES; ++i) {
        if (!(planeBits & (1 << i))) {
            continue;
        }
        const planeSide_t side = BoxOnPlaneSide(bounds, tr.viewParms.frustums[0][i]);
        if (side == SIDE_BACK) {
            return false;
        }
        if (side == SIDE_FRONT) {
            planeBits &= ~(1 << i);
        }
    }
    return true;
}
