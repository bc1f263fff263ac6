// Models on the screen.
#include "content/model/game_models.h"
#include "renderer/tr_animation/bone_transform.h"
#include "support/drop.h"
#include "support/scene_test.h"

#include <limits>

using namespace Support;

namespace {

// Draws models in a room and judges them by the picture: by its difference from a reference, by
// the colour at a projected world point, or by the number of pixels of a colour. Settings and
// files come first, then LoadWorld, then the model is registered and drawn. Several tests repeat
// this with r_vboModels on and off, so that both drawing paths must agree. These unlit materials
// give a pixel one known colour, which tells which mesh or skin was used.
constexpr char FLAT_COLORS[] = "red { { map $whiteimage \n rgbGen const ( 1 0 0 ) \n } }\n"
                               "green { { map $whiteimage \n rgbGen const ( 0 1 0 ) \n } }\n";

// A ball of radius 16.
Content::Mesh Ball(const std::string& material, glm::vec3 center = glm::vec3(0))
{
    // The skin test refers to this mesh as "ball", so the capital and the "_1" must not matter
    // when names are matched.
    Content::Mesh mesh{"Ball_1", material};
    // The tiny length gives the capsule an axis while leaving it a ball to the eye.
    mesh.AddCapsule(center, center + glm::vec3(0, 0, 0.01f), 16, 16);
    return mesh;
}

class ModelDrawing : public SceneTest {
protected:
    // Handle 0 means that the model could not be registered. The scale is set here because the
    // skeleton's size depends on it even when no pose is built.
    refEntity_t Model(const std::string& name, glm::vec3 origin)
    {
        refEntity_t entity = Entity(RT_MODEL, origin);
        entity.model = re.RE_RegisterModel(name.c_str());
        entity.skeleton.scale = 1;
        EXPECT_NE(entity.model, 0) << name;
        return entity;
    }

    // Fills the skeleton with one frame of an animation: both frame numbers are the same, so
    // nothing is blended.
    void Pose(refEntity_t& entity, const std::string& animation, int frame)
    {
        refSkeleton_t& skeleton = entity.skeleton;
        ASSERT_TRUE(re.RE_BuildSkeleton(&skeleton, re.RE_RegisterAnimation(animation.c_str()), frame, frame, 0, false));
        for (skeletonBone_t& bone : std::span(skeleton.bones, skeleton.numBones)) {
            // The bones arrive relative to their parents and are made absolute in place. This
            // needs each parent to stand before its children, so that its own transform is
            // finished when a child uses it. A root has a negative parent index and stays as it
            // is.
            bone.transform =
                bone.parentIndex < 0 ? bone.transform : skeleton.bones[bone.parentIndex].transform * bone.transform;
        }
        // Tells the renderer that the transforms no longer need their parents, so it belongs after
        // the loop.
        skeleton.type = SK_ABSOLUTE;
    }

    Picture DrawEntity(const refEntity_t& entity)
    {
        return DrawScene(camera, [&] { re.RE_AddRefEntityToScene(&entity); });
    }

    const refdef_t camera = Camera();
};

TEST_F(ModelDrawing, TheArmLooksAlikeInBothFormatsAndOnBothPaths)
{
    std::vector<Picture> pictures;
    for (const char* buffered : {"1", "0"}) {
        // Set before LoadWorld and the registration below, so that the models are loaded under
        // this setting.
        Set("r_vboModels", buffered);
        Content::World room = Room(glm::vec3(0.3f));
        room.lights = {{{0, 100, 100}, glm::vec3(1), 600}};
        LoadWorld(room);
        for (const auto& [model, animation] :
             {std::pair{"models/arm.md5mesh", "models/arm_work.md5anim"}, {"models/arm.iqm", "models/arm.iqm:work"}}) {
            refEntity_t arm = Model(model, {110, 0, 16});
            Pose(arm, animation, 5);
            pictures.push_back(DrawEntity(arm));
        }
    }
    // The arm must cover a fair part of the picture. Without this check, four empty rooms would
    // pass as alike.
    EXPECT_GT(pictures[0].CountDifferences(DrawScene(camera)), 1500);
    for (const Picture& picture : pictures) {
        // A few pixels may differ, because the formats and paths round differently along edges.
        EXPECT_LT(picture.CountDifferences(pictures[0], 8), 40);
    }
}

// Without GPU skinning its buffers, which only a skinning program can place, are left alone.
TEST_F(ModelDrawing, AnUnposedModelKeepsItsScaleWithAndWithoutGpuSkinning)
{
    std::vector<Picture> pictures;
    for (const char* skinning : {"1", "0"}) {
        for (const char* buffered : {"1", "0"}) {
            Set("r_vboVertexSkinning", skinning);
            Set("r_vboModels", buffered);
            // The skinning setting is taken up at a restart.
            Restart();
            LoadWorld(Room());
            // Makes sure that the switch took effect; otherwise all four pictures could come from
            // the same path and the comparison would prove nothing.
            ASSERT_EQ(config2.gpuSkinning, *skinning == '1');
            refEntity_t arm = Model("models/arm.md5mesh", {110, 0, 16});
            arm.skeleton.scale = 1.5f;
            pictures.push_back(DrawEntity(arm));
        }
    }
    EXPECT_GT(pictures[0].CountDifferences(DrawScene(camera)), 1500);
    for (const Picture& picture : pictures) {
        EXPECT_LT(picture.CountDifferences(pictures[0], 8), 40);
    }
}

TEST_F(ModelDrawing, FramesAreInterpolatedAndWrappedOnBothPaths)
{
    AddScript(FLAT_COLORS);
    // Two frames: the ball is at y = 80 in the first and at y = -80 in the second.
    AddFiles({{"ball.md3", Content::Md3Bytes({{{Ball("red", {0, 80, 0})}}, {{Ball("red", {0, -80, 0})}}})}});
    for (const char* buffered : {"1", "0"}) {
        Set("r_vboModels", buffered);
        LoadWorld(Room());
        refEntity_t ball = Model("ball.md3", {200, 0, 64});
        ball.frame = 3;
        ball.backLerp = 0.25f;
        // Frame 3 does not exist, and without wrapping the model falls back to its first frame, at
        // y = 80.
        EXPECT_THAT(Seen(DrawEntity(ball), camera, {200, 80, 64}), IsNear(RED));
        ball.renderFlags = RF_WRAP_FRAMES;
        const Picture picture = DrawEntity(ball);
        // Wrapped, 3 becomes 3 % 2 = 1. With a quarter of the old frame 0 the ball is at 0.75 *
        // -80 + 0.25 * 80 = -40.
        EXPECT_THAT(Seen(picture, camera, {200, -40, 64}), IsNear(RED));
        // The count shows that there is a single ball of the right size, not one squeezed or
        // stretched by the blending.
        EXPECT_NEAR(picture.Count(RED), 520, 60);
    }
}

TEST_F(ModelDrawing, SkinsAndLevelsOfDetailTakeEffect)
{
    AddScript(FLAT_COLORS);
    AddFiles({{"ball.md3", Content::Md3Bytes({{{Ball("red")}}})},
              {"ball_1.md3", Content::Md3Bytes({{{Ball("green")}}})},
              {"ball.iqm", Content::IqmBytes({{}, {Ball("red")}})},
              {"green.skin", "ball,green\n"}});
    Set("r_lodScale", "2");
    LoadWorld(Room());
    // Looks at the pixel of the entity's origin, which is the middle of the ball.
    const auto colorOf = [&](const refEntity_t& entity) { return Seen(DrawEntity(entity), camera, entity.origin); };
    // Far away the coarser ball_1.md3 takes over, and its green gives it away. At x = 60 below,
    // the red ball.md3 is drawn.
    EXPECT_THAT(colorOf(Model("ball.md3", {220, 0, 64})), IsNear(GREEN));
    for (const char* name : {"ball.md3", "ball.iqm"}) {
        refEntity_t ball = Model(name, {60, 0, 64});
        EXPECT_THAT(colorOf(ball), IsNear(RED));
        ball.customSkin = re.RE_RegisterSkin("green.skin");
        EXPECT_THAT(colorOf(ball), IsNear(GREEN));
        ball.renderFlags = RF_THIRD_PERSON;
        // A third-person entity is left out of the viewer's own picture, so no green is left at
        // all.
        EXPECT_EQ(DrawEntity(ball).Count(GREEN), 0);
    }
}

TEST_F(ModelDrawing, AStillModelKeepsItsSizeInFog)
{
    AddScript(FLAT_COLORS + std::string("mist { surfaceParm fog \n fogParms ( 0 0 1 ) 16 \n }"));
    AddFiles({{"ball.md3", Content::Md3Bytes({{{Ball("red")}}})}});
    Content::World room = Room();
    // The fog holds the whole ball, which reaches from x = 84 to 116, and hides everything beyond
    // 16 units.
    room.fogs = {{"mist", {{-100, -100, 8}, {140, 100, 120}}}};
    LoadWorld(room);
    const Picture picture = DrawEntity(Model("ball.md3", {100, 0, 64}));
    // The point is 12 units off the centre, near the ball's edge at 16. A fog pass drawn smaller
    // than the ball would leave it red here.
    EXPECT_THAT(Seen(picture, camera, {100, 12, 64}), IsNear(BLUE, 8));
}

TEST_F(ModelDrawing, WildEntitiesAreSurvived)
{
    constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
    for (const char* buffered : {"1", "0"}) {
        Set("r_vboModels", buffered);
        LoadWorld(Room());
        for (const char* name : {"models/drone.md3", "models/arm.md5mesh", "models/arm.iqm", "models/lantern.iqm"}) {
            for (const int wild : {INT32_MIN, -1, 4000, INT32_MAX}) {
                refEntity_t entity = Model(name, {100, 0, 32});
                entity.frame = entity.oldFrame = entity.customSkin = entity.altShaderIndex = wild;
                // Odd values, -1 and INT32_MAX, are wrapped and come with 2 bones; the even ones
                // are not wrapped and come with 256.
                entity.renderFlags = wild % 2 ? RF_WRAP_FRAMES : 0;
                entity.backLerp = NOT_A_NUMBER;
                entity.skeleton = {
                    SK_ABSOLUTE, static_cast<uint16_t>(wild % 2 ? 2 : 256), {glm::vec3(-9), glm::vec3(9)}, 1, {}};
                // Bone 1 lies within both bone counts, so the NaN rotation and the huge offset are
                // there in every round.
                entity.skeleton.bones[1].transform = {{NOT_A_NUMBER, 0, 0, 0}, glm::vec3(1e30f), 0};
                DrawEntity(entity);
                // The model handle is spoiled only for the second drawing, because without a valid
                // model the other wild fields might not be reached.
                entity.model = entity.customShader = wild;
                DrawEntity(entity);
            }
        }
    }
    // The pictures are not looked at: getting here is the test. The log shows that the handle 4000
    // was turned down and not used as an index.
    EXPECT_TRUE(log.Contains("R_GetModelByHandle: index=4000 out of range"));
}

} // namespace
