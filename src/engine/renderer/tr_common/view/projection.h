// The projection maths that the views and the back end's passes share.
#pragma once

#include "renderer/tr_common/math/planes.h"

#include <glm/mat4x4.hpp>

// The matrix that undoes a projection, from the window's x, y and depth.
glm::mat4 R_UnprojectionMatrix(const glm::mat4& projection);

// The six planes of a model-view-projection matrix, in its model space.
void R_SetupFrustum2(frustum_t& frustum, const glm::mat4& modelViewProjection);

void R_TransformWorldToClip(const glm::vec3& point, const glm::mat4& cameraView, const glm::mat4& projection,
                            glm::vec4& eye, glm::vec4& clip);
