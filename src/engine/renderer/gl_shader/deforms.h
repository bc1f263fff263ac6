// Turns the deform steps of a material into GLSL.

#pragma once

#include <span>
#include <string>

struct deformStage_t;

// The line that defines DEFORM_STEPS for "glsl/deformVertexes_vp.glsl". A step without a wave function, or with a
// number that is not finite, is left out with a warning.
std::string BuildDeformSteps(std::span<const deformStage_t> deforms);
