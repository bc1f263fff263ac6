// View angles: pitch, yaw and roll in degrees. A positive pitch looks down, and a yaw of 0 along X.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

enum ViewAxis { AXIS_FORWARD, AXIS_LEFT, AXIS_UP };

inline glm::mat3 AxesFromAngles(const glm::vec3& angles)
{
    const glm::vec3 sine = glm::sin(glm::radians(angles));
    const glm::vec3 cosine = glm::cos(glm::radians(angles));

    const glm::vec3 forward(cosine.x * cosine.y, cosine.x * sine.y, -sine.x);
    const glm::vec3 levelLeft(-sine.y, cosine.y, 0);
    const glm::vec3 levelUp(sine.x * cosine.y, sine.x * sine.y, cosine.x);
    return {forward, cosine.z * levelLeft + sine.z * levelUp, cosine.z * levelUp - sine.z * levelLeft};
}
