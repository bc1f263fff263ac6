// Packing a tangent frame into a quaternion.
#include "renderer/tr_common/math/qtangent.h"

#include "renderer/tr_common/math/vector.h"

#include <glm/vec4.hpp>

namespace {

constexpr float COMPONENT_SCALE = 32767.0f;

struct TangentFrame {
    glm::vec3 tangent;
    glm::vec3 binormal;
    glm::vec3 normal;
};

bool HasDirection(const glm::vec3& vector)
{
    constexpr float SMALLEST_SQUARED_LENGTH = 0.001f;
    // The limit is a length of about 0.03. A vector with a NaN component fails the comparison too
    // and so counts as having no direction.
    return VectorLengthSquared(vector) >= SMALLEST_SQUARED_LENGTH;
}

glm::vec3 WithoutPartAlong(const glm::vec3& vector, const glm::vec3& direction)
{
    // The direction must have unit length, or the wrong amount is taken away.
    return vector - glm::dot(vector, direction) * direction;
}

// Turns both unit vectors by the same angle, about their bisector, until they are perpendicular.
TangentFrame SpreadToRightAngle(const glm::vec3& tangent, const glm::vec3& binormal, const glm::vec3& normal)
{
    const glm::vec3 sum = tangent + binormal;
    // Opposite vectors sum to nothing, so a direction perpendicular to both within the surface
    // serves as their bisector.
    const glm::vec3 bisector = HasDirection(sum) ? Normalized(sum) : glm::cross(binormal, normal);

    glm::vec3 towardsTangent = WithoutPartAlong(tangent, bisector);
    glm::vec3 towardsBinormal = WithoutPartAlong(binormal, bisector);
    // Vectors that coincide with their bisector have no sideways part left; the substitutes point
    // to opposite sides of it and give a right-handed frame.
    if (!HasDirection(towardsTangent)) {
        towardsTangent = glm::cross(bisector, normal);
        towardsBinormal = glm::cross(normal, bisector);
    }
    // Adding two perpendicular unit vectors gives a direction 45 degrees from each, so the results
    // lie 90 degrees apart. Vectors at 0 and 60 degrees have their bisector at 30 and end at -15
    // and 75.
    return {Normalized(Normalized(towardsTangent) + bisector), Normalized(Normalized(towardsBinormal) + bisector),
            normal};
}

TangentFrame Orthonormalize(const TangentFrame& given)
{
    const glm::vec3 normal =
        HasDirection(given.normal) ? given.normal : Normalized(glm::cross(given.tangent, given.binormal));
    const glm::vec3 tangent = WithoutPartAlong(given.tangent, normal);
    const glm::vec3 binormal = WithoutPartAlong(given.binormal, normal);

    if (HasDirection(tangent) && HasDirection(binormal)) {
        return SpreadToRightAngle(Normalized(tangent), Normalized(binormal), normal);
    }
    // From here on at least one vector is made up, and the order of the cross products makes the
    // frame right-handed.
    if (HasDirection(binormal)) {
        const glm::vec3 unitBinormal = Normalized(binormal);
        return {glm::cross(unitBinormal, normal), unitBinormal, normal};
    }
    const glm::vec3 unitTangent = HasDirection(tangent) ? Normalized(tangent) : PerpendicularVector(normal);
    return {unitTangent, glm::cross(normal, unitTangent), normal};
}

// The quaternion (x, y, z, w) of the rotation whose columns are t, b and n, derived from its largest component.
glm::vec4 RotationOf(const glm::vec3& t, const glm::vec3& b, const glm::vec3& n)
{
    // Each k below is four times the square of one component, so k times this scale is that
    // component and the other entries follow from it. For the identity, k is 4, the scale 0.25 and
    // w 1.
    const auto scale = [](float largest) { return 0.5f * ReciprocalSqrt(largest); };

    if (const float trace = t.x + b.y + n.z; trace > 0.0f) {
        const float k = trace + 1.0f;
        return scale(k) * glm::vec4(b.z - n.y, n.x - t.z, t.y - b.x, k);
    }
    if (t.x > b.y && t.x > n.z) {
        const float k = 1.0f + t.x - b.y - n.z;
        return scale(k) * glm::vec4(k, t.y + b.x, n.x + t.z, b.z - n.y);
    }
    if (n.z < b.y) {
        const float k = 1.0f - t.x + b.y - n.z;
        return scale(k) * glm::vec4(t.y + b.x, k, n.y + b.z, n.x - t.z);
    }
    const float k = 1.0f - t.x - b.y + n.z;
    return scale(k) * glm::vec4(t.z + n.x, n.y + b.z, k, t.y - b.x);
}

// A file's normals may have any length, or not be numbers at all; fmin and fmax keep the result in range.
int16_t Quantize(float component)
{
    // With a NaN, fmin returns its other argument, so the component becomes 1 and is stored as
    // 32767.
    return static_cast<int16_t>(std::lrint(std::fmax(-1.0f, std::fmin(component, 1.0f)) * COMPONENT_SCALE));
}

} // namespace

qtangent_t R_TBNtoQtangents(const glm::vec3& tangent, const glm::vec3& binormal, const glm::vec3& normal)
{
    const auto [t, b, n] = Orthonormalize({tangent, binormal, normal});
    const bool rightHanded = glm::dot(glm::cross(b, n), t) >= 0.0f;

    // A quaternion cannot express mirroring, so a left-handed frame is stored with its tangent
    // reversed and marked by the sign of w.
    glm::vec4 rotation = RotationOf(rightHanded ? t : -t, b, n);
    // Negating all four components leaves the rotation unchanged, which frees the sign of w for
    // the handedness.
    if (rotation.w < 0.0f) {
        rotation = -rotation;
    }

    qtangent_t packed(Quantize(rotation.x), Quantize(rotation.y), Quantize(rotation.z), Quantize(rotation.w));
    // Zero has no sign to carry the handedness, so a w that rounds to 0 becomes the smallest
    // positive step.
    if (packed.w == 0) {
        packed.w = 1;
    }
    return rightHanded ? packed : -packed;
}

glm::vec3 R_QtangentsToNormal(const qtangent_t& qtangent)
{
    // The clamp matters for -32768 alone, which would otherwise fall just below -1.
    const glm::vec4 q = glm::max(glm::vec4(qtangent) / COMPONENT_SCALE, -1.0f);
    // This is the rotation's third column. Each term multiplies two components, so the sign that
    // marks handedness cancels out.
    return {2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}
