// The matrices and planes that a rendered scene leaves in its view.
#include "renderer/tr_main/projection.h"

#include "renderer/tr_backend/view.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/view/projection.h"
#include "renderer/tr_main/view.h"
#include "support/scene_test.h"

namespace {

// Draws a scene and then reads the matrices, frustum planes and split distances that it leaves in
// tr.viewParms. Each test draws first, since until then the view holds nothing of its camera.
// Cameras with RDF_NOWORLDMODEL need no loaded world and see from 3 to 2048 units, the numbers
// from which most expected values follow.
constexpr float TOLERANCE = 0.01f;

class ProjectionTest : public Support::SceneTest {
protected:
    // x and y in pixels from the bottom left, and the depth.
    static glm::vec3 ToWindow(glm::vec3 point)
    {
        glm::vec4 eye;
        glm::vec4 clip;
        R_TransformWorldToClip(point, view.world.viewMatrix, view.projectionMatrix, eye, clip);
        // Dividing by w gives -1 to 1 across the screen, which is moved to 0 to 1 and then scaled
        // to pixels; the depth keeps its 0 to 1 scale.
        return (glm::vec3(clip) / clip.w + 1.0f) / 2.0f * glm::vec3(WIDTH, HEIGHT, 1);
    }

    // A reference, so it shows the state after the latest DrawScene.
    static inline const viewParms_t& view = tr.viewParms;
};

TEST_F(ProjectionTest, MapsTheDepthRangeToTheUpperHalfAndBack)
{
    Start();
    const glm::vec3 origin(10, 20, 30);
    DrawScene(Camera(origin, NORTH, RDF_NOWORLDMODEL));

    // Clip depth runs from 0 at the near plane to 1 at the far one, and (0 + 1) / 2 = 0.5.
    EXPECT_LT(glm::distance(ToWindow(origin + NORTH * 3.0f), {WIDTH / 2, HEIGHT / 2, 0.5f}), TOLERANCE);
    // The field of view is 90 degrees wide, so a point as far to the right as it is ahead lies on
    // the right edge.
    EXPECT_LT(glm::distance(ToWindow(origin + (NORTH + EAST) * 2048.0f), {WIDTH, HEIGHT / 2, 1}), TOLERANCE);

    const glm::vec3 point(-5, 60, 41);
    // The matrix takes window coordinates, not clip ones, and its result still has to be divided
    // by w.
    const glm::vec4 unprojected = view.unprojectionMatrix * glm::vec4(ToWindow(point), 1);
    EXPECT_LT(glm::distance(glm::vec3(unprojected) / unprojected.w, point), TOLERANCE);
}

TEST_F(ProjectionTest, PutsTheFarPlaneBehindAllThatIsSeen)
{
    LoadWorld(Room());
    const float toCorner = glm::length(glm::vec3(256, 256, 64));
    // The larger of the setting and the distance to the farthest corner wins: 100 is less than the
    // 367.7 to the corner and must not cut the room off, while 4096 is kept.
    for (const auto& [setting, expected] : {std::pair{"0", toCorner}, {"100", toCorner}, {"4096", 4096.0f}}) {
        Set("r_zfar", setting);
        DrawScene(Camera());
        EXPECT_NEAR(view.zFar, expected, TOLERANCE) << setting;
    }
}

TEST_F(ProjectionTest, CullsBoxesAsThePlanesOfTheMatrixDo)
{
    Start();
    DrawScene(Camera({0, 0, 0}, EAST, RDF_NOWORLDMODEL));

    const auto box = [](glm::vec3 center) { return Bounds{center - 1.0f, center + 1.0f}; };
    EXPECT_EQ(R_CullBox(box({100, 90, 70})), CULL_IN);
    // At x = 100 the side plane passes through y = 100, the middle of this box.
    EXPECT_EQ(R_CullBox(box({100, 100, 0})), CULL_CLIP);
    EXPECT_EQ(R_CullBox(box({100, 100, -80})), CULL_OUT);
    // The box ends at x = 2, before the near plane at 3.
    EXPECT_EQ(R_CullBox(box({1, 0, 0})), CULL_OUT);

    frustum_t extracted;
    // Taking the planes from projection times view gives them in world space, where they can be
    // compared with those of the view. Their normals point inwards.
    R_SetupFrustum2(extracted, view.projectionMatrix * view.world.viewMatrix);
    EXPECT_LT(glm::distance(extracted[FRUSTUM_LEFT].normal, glm::normalize(EAST - NORTH)), TOLERANCE);
    EXPECT_LT(glm::distance(extracted[FRUSTUM_TOP].normal, view.frustums[0][FRUSTUM_TOP].normal), TOLERANCE);
    EXPECT_NEAR(extracted[FRUSTUM_FAR].dist, -2048, 1);

    Set("r_nocull", "1");
    // The box is behind the viewer, yet is reported as clipped: it is drawn, but not taken to lie
    // wholly inside.
    EXPECT_EQ(R_CullBox(box({-100, 0, 0})), CULL_CLIP);
}

TEST_F(ProjectionTest, SplitsTheViewForShadowsWithAnOverlap)
{
    Set("r_parallelShadowSplits", "1");
    Start();
    DrawScene(Camera({0, 0, 0}, EAST, RDF_NOWORLDMODEL));

    // One tenth of the even split, 1025.5, plus nine tenths of the logarithmic one, 78.4, which is
    // stretched by 1.005: about 173.4.
    const float split = 0.1f * (3 + 2048) / 2 + 0.9f * 1.005f * std::sqrt(3.0f * 2048);
    EXPECT_NEAR(view.shadowSplitDistances[0], split, TOLERANCE);
    EXPECT_NEAR(view.frustums[1][FRUSTUM_NEAR].dist, 3, TOLERANCE);
    // The far plane faces back towards the viewer, so its distance is negative.
    EXPECT_NEAR(view.frustums[1][FRUSTUM_FAR].dist, -split, TOLERANCE);
    // The second part begins at about 172.6, slightly before the first one ends at 173.4, so no
    // gap opens between them.
    EXPECT_NEAR(view.frustums[2][FRUSTUM_NEAR].dist, 0.995f * split, TOLERANCE);
    EXPECT_NEAR(view.frustums[2][FRUSTUM_FAR].dist, -2048 * (0.1f + 0.9f * 1.005f), TOLERANCE);
}

TEST_F(ProjectionTest, TakesTheBlurIntoTheEyeSpaceOfEachView)
{
    Start();
    refdef_t camera = Camera(ROOM_CENTER, EAST, RDF_NOWORLDMODEL);
    camera.blurVector = {1, 2, 3};
    DrawScene(camera);

    // Eye space has x to the right, y up, and the blur's z towards the camera.
    ClearBufferCommand command;
    R_FillViewCommand(command);
    // The view turns (1, 2, 3) into (-2, 3, -1), and then the sign of z is changed. The camera's
    // position plays no part, because the blur is a direction.
    EXPECT_LT(glm::distance(command.scene.blurVector, {-2, 3, 1}), TOLERANCE);

    // A mirror or portal view in between leaves the scene's vector for the views after it.
    tr.viewParms.world.viewMatrix = glm::mat4(1);
    // Under an identity view just the change of sign is left. Had the first call stored its result
    // in tr.refdef, this one would start from the turned vector.
    R_FillViewCommand(command);
    EXPECT_LT(glm::distance(command.scene.blurVector, {1, 2, -3}), TOLERANCE);
    EXPECT_EQ(tr.refdef.blurVector, glm::vec3(1, 2, 3));
}

} // namespace
