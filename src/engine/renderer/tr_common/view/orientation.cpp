// Where a view's camera, an entity or a light is: the matrices that place it, as both ends of the renderer need them.
#include "renderer/tr_common/view/orientation.h"

#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/scene/scene_light.h"

namespace {

// From the game's forward, left and up to OpenGL's -Z, -X and +Y.
const glm::mat4 CAMERA_TO_EYE({0, 0, -1, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1});

glm::mat4 LocalToWorld(const glm::mat3& axis, const glm::vec3& origin)
{
    glm::mat4 matrix(axis);
    matrix[3] = glm::vec4(origin, 1);
    return matrix;
}

// The inverse of that, as long as the axes have unit length.
glm::mat4 WorldToLocal(const glm::mat3& axis, const glm::vec3& origin)
{
    return LocalToWorld(glm::transpose(axis), -(origin * axis));
}

orientationr_t WorldOrientation(const glm::vec3& viewer, const glm::mat4& viewMatrix)
{
    orientationr_t world{};
    world.axis = glm::mat3(1);
    world.viewOrigin = viewer;
    world.transformMatrix = glm::mat4(1);
    world.viewMatrix = world.modelViewMatrix = viewMatrix;
    return world;
}

void OrientModel(const trRefEntity_t& entity, const glm::vec3& viewer, const glm::mat4& viewMatrix, orientationr_t& out)
{
    out.origin = entity.origin;
    out.axis = entity.axis;
    out.transformMatrix = LocalToWorld(entity.axis, entity.origin);
    out.viewMatrix = WorldToLocal(entity.axis, entity.origin);
    out.modelViewMatrix = viewMatrix * out.transformMatrix;

    out.viewOrigin = (viewer - entity.origin) * entity.axis;
    if (entity.nonNormalizedAxes) {
        const float length = VectorLength(entity.axis[0]);
        out.viewOrigin *= length == 0 ? 0 : 1 / length;
    }
}

} // namespace

void R_SetupWorldOrientation()
{
    const orientationr_t& camera = tr.viewParms.orientation;
    const glm::mat4 viewerMatrix = WorldToLocal(camera.axis, camera.origin);
    tr.orientation = WorldOrientation(camera.origin, CAMERA_TO_EYE * viewerMatrix);
    tr.orientation.viewerMatrix = viewerMatrix;
    tr.viewParms.world = tr.orientation;
}

void R_RotateEntityForViewParms(const trRefEntity_t& entity, const viewParms_t& view, orientationr_t& out)
{
    if (entity.reType == RT_MODEL) {
        OrientModel(entity, view.orientation.origin, view.world.viewMatrix, out);
    } else {
        out = view.world;
    }
}

void R_RotateEntityForLight(const trRefEntity_t& entity, const trRefLight_t& light, orientationr_t& out)
{
    if (entity.reType == RT_MODEL && &entity != &tr.worldEntity) {
        OrientModel(entity, light.origin, light.worldToLight, out);
    } else {
        out = WorldOrientation(light.origin, light.worldToLight);
    }
}
