// Lengths and normalisation as the whole renderer computes them.
#pragma once

#include "core/geometry/bounds.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <numbers>

// 1 / sqrt(square) in single precision, refined by one Newton step. The first guess is computed rather than taken from
// the processor's estimate, which differs between makes.
inline float ReciprocalSqrt(float square)
{
    const float guess = 1.0f / std::sqrt(square);
    return guess * (1.5f - 0.5f * square * guess * guess);
}

inline float VectorLengthSquared(const glm::vec3& vector)
{
    return glm::dot(vector, vector);
}

inline float VectorLength(const glm::vec3& vector)
{
    const float square = VectorLengthSquared(vector);
    return square == 0.0f ? 0.0f : square * ReciprocalSqrt(square);
}

// Unlike glm::normalize, leaves the zero vector as it is.
inline glm::vec3 Normalized(const glm::vec3& vector)
{
    const float square = VectorLengthSquared(vector);
    return square == 0.0f ? vector : vector * ReciprocalSqrt(square);
}

constexpr double DegreesToRadians(double degrees)
{
    return degrees * (std::numbers::pi / 180.0);
}

// A unit vector at right angles to the given unit vector, as close as can be to the world axis it leans to least.
glm::vec3 PerpendicularVector(const glm::vec3& normal);

// Turns the vector about a unit axis, counter-clockwise as seen from the axis's tip.
glm::vec3 RotateAroundAxis(const glm::vec3& vector, const glm::vec3& axis, float degrees);

// The radius of the smallest sphere around the origin that holds the box.
inline float RadiusFromBounds(const Bounds& bounds)
{
    return VectorLength(glm::max(glm::abs(bounds.mins), glm::abs(bounds.maxs)));
}

// The unit normal of a triangle whose corners run clockwise when seen from its front; zero for a degenerate one.
inline glm::vec3 R_CalcFaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    return Normalized(glm::cross(c - a, b - a));
}
