// The renderer's plane, matrix and tangent-frame functions.
#include "renderer/tr_common/math/matrix.h"
#include "renderer/tr_common/math/planes.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_common/math/vector.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <random>

namespace {

// Checks the renderer's math functions on hand-picked inputs whose results can be worked out on
// paper, then packs random tangent frames and unpacks them again. The tests share only these axes
// and Near, and need no renderer to be started. Exact comparison is used where the expected values
// come out without rounding, and Near elsewhere.
constexpr glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1), ZERO(0);

testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    // A NaN in actual makes this comparison false, so it is reported as a failure.
    if (glm::distance(actual, expected) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "got " << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST(Planes, ABoxThatTouchesAnAxialPlaneLiesOnOneSide)
{
    const cplane_t plane{X, 5, PLANE_X, 0};
    // Touching is not crossing here: a box from x = 5 to 8 is in front of the plane at 5, and one
    // from 2 to 5 is behind it.
    EXPECT_EQ(BoxOnPlaneSide({{5, 0, 0}, {8, 1, 1}}, plane), SIDE_FRONT);
    EXPECT_EQ(BoxOnPlaneSide({{2, 0, 0}, {5, 1, 1}}, plane), SIDE_BACK);
    EXPECT_EQ(BoxOnPlaneSide({{2, 0, 0}, {8, 1, 1}}, plane), SIDE_CROSS);
}

TEST(Planes, ACornerOnAGeneralPlaneCountsAsInFront)
{
    const Bounds box{{0, 0, 0}, {1, 2, 3}};
    const glm::vec3 normal(1, -1, 1); // from -2 to 4 over the box
    EXPECT_EQ(BoxOnPlaneSide(box, GeneralPlane(normal, 4.5f)), SIDE_BACK);
    // The farthest corner reaches exactly 4. Unlike with the axial plane, that one touching corner
    // is enough for a crossing.
    EXPECT_EQ(BoxOnPlaneSide(box, GeneralPlane(normal, 4)), SIDE_CROSS);
    EXPECT_EQ(BoxOnPlaneSide(box, GeneralPlane(normal, -1.5f)), SIDE_CROSS);
    EXPECT_EQ(BoxOnPlaneSide(box, GeneralPlane(normal, -2)), SIDE_FRONT);
}

TEST(Planes, IntersectionNormalisesNormalsButNotDistances)
{
    // The first plane's normal becomes (1, 0, 0) while its distance stays 1, so x = 1 and not 0.5.
    // The third says -y = 2, hence y = -2.
    EXPECT_TRUE(Near(PlanesGetIntersectionPoint({2, 0, 0, 1}, {0, 0, 1, 3}, {0, -4, 0, 2}), {1, -2, 3}));
    // Parallel planes share no single point, and zero is returned for that.
    EXPECT_EQ(PlanesGetIntersectionPoint({X, 1}, {X, 2}, {Y, 3}), ZERO);
}

TEST(Matrices, BoundsFollowARotationAndATranslation)
{
    // The columns are the images of the axes: x goes to y, and y to -x. So the new x is 10 - y,
    // which runs from 8 to 10 as y runs from 0 to 2.
    const glm::mat4 quarterTurn({Y, 0}, {-X, 0}, {Z, 0}, {10, 0, 0, 1});
    const Bounds bounds = MatrixTransformBounds(quarterTurn, {{0, 0, 0}, {1, 2, 3}});
    EXPECT_EQ(bounds.mins, glm::vec3(8, 0, 0));
    EXPECT_EQ(bounds.maxs, glm::vec3(10, 1, 3));
}

TEST(Matrices, LookAtPutsTheEyeAtTheOriginFacingDownZ)
{
    EXPECT_TRUE(MatrixCompare(MatrixLookAtRH(ZERO, -Z, Y), glm::mat4(1)));

    const glm::vec3 eye(1, 2, 3);
    // The second argument is a direction, not a target, and needs no unit length. The up vector
    // may lean as well: X + Z is straightened to Z.
    const glm::mat4 view = MatrixLookAtRH(eye, 5.0f * X, X + Z);
    // Looking along X with Z up, right is -Y. The offset (2, -1, 3) is thus 1 to the right, 3 up
    // and 2 ahead, and ahead is -z.
    EXPECT_TRUE(Near(view * glm::vec4(eye + 2.0f * X - Y + 3.0f * Z, 1), {1, 3, -2}));
    EXPECT_TRUE(Near(MatrixInverse(view)[3], eye));
}

TEST(Vectors, AClockwiseTriangleFacesTheViewerAndADegenerateOneNowhere)
{
    EXPECT_TRUE(Near(R_CalcFaceNormal(ZERO, 3.0f * Y, 2.0f * X), Z));
    EXPECT_EQ(R_CalcFaceNormal(ZERO, X, 2.0f * X), ZERO);
}

TEST(QTangents, HandednessIsTheSignOfW)
{
    EXPECT_EQ(R_TBNtoQtangents(X, Y, Z), qtangent_t(0, 0, 0, 32767));
    // A mirrored frame is stored as a rotation with its tangent flipped, here a half turn about Z.
    // The w of a half turn is 0 and has no sign, so it is moved to 1 or -1.
    EXPECT_EQ(R_TBNtoQtangents(X, -Y, Z), qtangent_t(0, 0, -32767, -1));
    EXPECT_EQ(R_TBNtoQtangents(-X, -Y, Z), qtangent_t(0, 0, 32767, 1));
}

TEST(QTangents, MissingAndSkewedVectorsAreMadeUp)
{
    // Zero vectors and ones parallel to the normal are replaced. In the last frame both vectors
    // lose their part along Z and then lean towards each other equally, so straightening them
    // evenly gives X and Y.
    const glm::vec3 frames[][3] = {
        {X, Y, ZERO}, {X, ZERO, Z}, {ZERO, Y, Z}, {ZERO, ZERO, Z}, {Z, Z, Z}, {X + 0.3f * Y + Z, Y + 0.3f * X - Z, Z},
    };
    for (const auto& [tangent, binormal, normal] : frames) {
        EXPECT_EQ(R_TBNtoQtangents(tangent, binormal, normal), qtangent_t(0, 0, 0, 32767));
    }
    // With tangent and binormal on one line their directions are arbitrary, so just the normal is
    // checked.
    EXPECT_TRUE(Near(R_QtangentsToNormal(R_TBNtoQtangents(X, X, Z)), Z, 1e-3f));
    EXPECT_TRUE(Near(R_QtangentsToNormal(R_TBNtoQtangents(X, -X, Z)), Z, 1e-3f));
    EXPECT_NE(R_TBNtoQtangents(X, Y, glm::vec3(NAN)).w, 0);
}

TEST(QTangents, AnyFrameSurvivesPacking)
{
    std::mt19937 random(1);
    std::normal_distribution<float> component;
    for (int i = 0; i < 500; ++i) {
        // Four normally distributed components, once normalised, give rotations spread evenly over
        // all directions.
        const glm::quat rotation{component(random), component(random), component(random), component(random)};
        const glm::mat3 frame = glm::mat3_cast(glm::normalize(rotation));
        const float handedness = i % 2 ? 1.0f : -1.0f;

        // Negating the tangent alone turns the frame into its mirror image.
        const qtangent_t packed = R_TBNtoQtangents(handedness * frame[0], frame[1], frame[2]);
        const glm::quat unpacked = glm::quat(packed.w, packed.x, packed.y, packed.z) / 32767.0f;
        ASSERT_EQ(packed.w > 0, handedness > 0);
        // A quaternion and its negative are the same rotation, so w can carry the handedness
        // without disturbing the axes. The tangent comes back as it was before the flip.
        ASSERT_TRUE(Near(unpacked * X, frame[0], 1e-3f));
        ASSERT_TRUE(Near(R_QtangentsToNormal(packed), frame[2], 1e-3f));
    }
}

} // namespace
