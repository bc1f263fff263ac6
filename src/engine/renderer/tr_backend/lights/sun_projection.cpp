// The orthographic views through which the sun's shadow maps are drawn.
#include "renderer/tr_backend/lights/sun_projection.h"

#include "core/geometry/angles.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/matrix.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_common/view/projection.h"
#include "renderer/tr_world/lights/volume.h"

namespace {

// Flat bounds are widened to this, so that their matrices are finite.
constexpr float SMALLEST_EXTENT = 1.0e-3f;

// All matrices here are affine.
Bounds TransformedBounds(const glm::mat4& matrix, const FrustumCorners& corners)
{
    Bounds bounds = Bounds::Empty();
    for (const glm::vec3& corner : corners) {
        bounds.Add(glm::vec3(matrix * glm::vec4(corner, 1)));
    }
    return bounds;
}

// Maps the box to -1..1 in x and y, and to 0..1 in z.
glm::mat4 CropMatrix(const Bounds& box)
{
    const glm::vec3 scale = glm::vec3(2, 2, 1) / glm::max(box.maxs - box.mins, SMALLEST_EXTENT);
    const glm::vec3 zero(glm::vec2(box.Center()), box.mins.z);
    return {{scale.x, 0, 0, 0}, {0, scale.y, 0, 0}, {0, 0, scale.z, 0}, {-zero * scale, 1}};
}

// The same for corners seen by the sun, which looks down -Z.
glm::mat4 OrthographicFit(const glm::mat4& sunView, const FrustumCorners& corners)
{
    glm::mat4 depthFromZ(1);
    depthFromZ[2][2] = -1;
    return CropMatrix(TransformedBounds(depthFromZ * sunView, corners)) * depthFromZ;
}

bool IsOutside(const Bounds& box, const frustum_t& frustum, bool ignoreNearPlane)
{
    for (int i = 0; i < FRUSTUM_PLANES; ++i) {
        if (!(ignoreNearPlane && i == FRUSTUM_NEAR) && BoxOnPlaneSide(box, frustum[i]) == SIDE_BACK) {
            return true;
        }
    }
    return false;
}

// The bounds, under the matrix, of the casters or the receivers within its frustum. Returns the number of casters.
int MergeInteractionBounds(const glm::mat4& matrix, LightInteractions interactions, Bounds& bounds, bool shadowCasters)
{
    frustum_t frustum;
    R_SetupFrustum2(frustum, matrix);
    bounds = Bounds::Empty();

    int numCasters = 0;
    for (const interaction_t& interaction : interactions) {
        const BoundedSurface* surface = AsBoundedSurface(*interaction.surface);
        if (!surface || !(interaction.type & (shadowCasters ? IA_SHADOW : IA_LIGHT))) {
            continue;
        }

        // A door's surfaces have their bounds where the door was built, not where it is.
        const Bounds box = interaction.entity == &tr.worldEntity ? surface->Box() : interaction.entity->worldBounds;
        if (!IsOutside(box, frustum, shadowCasters)) {
            numCasters += shadowCasters;
            bounds.Add(MatrixTransformBounds(matrix, box));
        }
    }
    return numCasters;
}

// Reaches towards the sun as far as any caster does. The whole split when casters and receivers share no part of it.
Bounds CropBounds(const Bounds& split, const Bounds& casters, const Bounds& receivers)
{
    Bounds crop{glm::max(split.mins, glm::max(casters.mins, receivers.mins)),
                glm::min(split.maxs, glm::min(casters.maxs, receivers.maxs))};
    crop.mins.z = std::min(split.mins.z, casters.mins.z);
    crop.maxs.z = std::min(split.maxs.z, receivers.maxs.z);
    return glm::all(glm::lessThanEqual(crop.mins, crop.maxs)) ? crop : split;
}

void LogSplit(int split, const FrustumCorners& corners)
{
    const orientationr_t& camera = backEnd.view.orientation;
    const auto distance = [&](int corner) { return glm::dot(corners[corner] - camera.origin, camera.axis[0]); };
    GLimp_LogComment("split frustum %i: near = %5.3f, far = %5.3f\n", split, distance(0), distance(FACE_CORNERS));
    for (int i = 0; i < std::ssize(corners); ++i) {
        if (i % FACE_CORNERS == 0) {
            GLimp_LogComment(i == 0 ? "pyramid nearCorners\n" : "pyramid farCorners\n");
        }
        GLimp_LogComment("(%5.3f, %5.3f, %5.3f)\n", corners[i].x, corners[i].y, corners[i].z);
    }
}

void LogBounds(const char* what, const Bounds& box)
{
    GLimp_LogComment("%s light space clip bounds (%5.3f, %5.3f, %5.3f) (%5.3f, %5.3f, %5.3f)\n", what, box.mins.x,
                     box.mins.y, box.mins.z, box.maxs.x, box.maxs.y, box.maxs.z);
}

} // namespace

glm::mat4 RB_SunViewMatrix()
{
    const glm::vec3 direction = -tr.sunDirection;
    const float level = std::hypot(direction.x, direction.y);
    const float yaw = level == 0 ? 0 : std::atan2(direction.y, direction.x);
    const glm::mat3 axes = AxesFromAngles(glm::degrees(glm::vec3(-std::atan2(direction.z, level), yaw, 0)));
    return MatrixLookAtRH(backEnd.view.orientation.origin, axes[AXIS_FORWARD], axes[AXIS_UP]);
}

glm::mat4 RB_SunProjectionForBounds(const glm::mat4& sunView, const Bounds& bounds)
{
    return OrthographicFit(sunView, R_BoxCorners(bounds));
}

glm::mat4 RB_SunProjectionForSplit(const glm::mat4& sunView, int split, LightInteractions interactions)
{
    const FrustumCorners corners = R_FrustumCorners(backEnd.view.frustums[split + 1]);
    const glm::mat4 projection = OrthographicFit(sunView, corners);
    const glm::mat4 worldToClip = projection * sunView;

    Bounds casters;
    Bounds receivers;
    const int numCasters = MergeInteractionBounds(worldToClip, interactions, casters, true);
    MergeInteractionBounds(worldToClip, interactions, receivers, false);
    const Bounds splitBounds = TransformedBounds(worldToClip, corners);

    if (GLimp_LoggingComments()) {
        LogSplit(split, corners);
        GLimp_LogComment("shadow casters = %i\n", numCasters);
        LogBounds("split frustum", splitBounds);
        LogBounds("shadow caster", casters);
        LogBounds("light receiver", receivers);
    }
    return CropMatrix(numCasters == 0 ? splitBounds : CropBounds(splitBounds, casters, receivers)) * projection;
}
