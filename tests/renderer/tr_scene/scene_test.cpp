// What a game module adds to scenes: its limits, its order on the screen, and visibility tests.
#include "support/scene_test.h"

#include "renderer/public/ref_light.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_common/scene/scene_poly.h"
#include "renderer/tr_common/scene/vis_test_records.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "support/drop.h"

#include <climits>

namespace {

using Support::DropMessage;
using Support::IsNear;
using Support::Picture;

// Polygons, entities, lights and visibility tests are submitted through the renderer's entry
// points, and the result is checked in the picture, the log or the frame's counters. A scene takes
// what was submitted before it, while the limits count over a whole frame. Counters and frame data
// are therefore read inside the drawing callback, or before any frame is drawn. Bad input is
// either ignored, logged or answered with a drop, which DropMessage turns into text so that the
// test can go on.
class SceneSubmissionTest : public Support::SceneTest {
protected:
    SceneSubmissionTest()
    {
        AddScript(R"(
            flat { { map $whiteimage
                     rgbGen vertex } }
            glass { { map $whiteimage
                      rgbGen vertex
                      alphaGen vertex
                      blendFunc blend } }
            spark { deformVertexes autosprite
                    { map $whiteimage
                      rgbGen vertex
                      blendFunc add } }
            mist { surfaceParm fog
                   fogParms ( 0 1 0 ) 16 })");
    }

    // With this flag a scene can be drawn after Start() alone. Without it, a scene that has no
    // world loaded ends in a drop.
    const refdef_t noWorld = Camera(ROOM_CENTER, EAST, RDF_NOWORLDMODEL);
};

TEST_F(SceneSubmissionTest, HidesAndBlendsPolygonsWhateverTheirOrder)
{
    Start();
    const Picture picture = DrawScene(noWorld, [&] {
        // The near glass is submitted before what lies behind it, yet it must be blended over the
        // red quad: alpha 128 leaves 127 of red and adds 128 of blue. The last quad is behind the
        // green one, which covers it completely, so no white may appear.
        AddQuad("glass", {50, 0, 64}, 2, {0, 0, 255, 128});
        AddQuad("flat", {100, 0, 64}, 20, Support::RED);
        AddQuad("flat", {200, 0, 64}, 80, Support::GREEN);
        AddQuad("glass", {300, 0, 64}, 100, Support::WHITE);
    });
    EXPECT_THAT(Seen(picture, noWorld, {100, 0, 64}), IsNear({127, 0, 128}));
    // The glass at distance 50 reaches 2 units to each side, which covers only 4 units at distance
    // 100. At y = 15 the red quad is therefore seen directly, and at y = 25, past its edge at 20,
    // the green one.
    EXPECT_THAT(Seen(picture, noWorld, {100, 15, 64}), IsNear(Support::RED));
    EXPECT_THAT(Seen(picture, noWorld, {100, 25, 64}), IsNear(Support::GREEN));
}

TEST_F(SceneSubmissionTest, TurnsAutospritePolygonsTowardsTheViewer)
{
    Start();
    // The quads lie in planes across the x axis, so a camera that looks north sees them from the
    // side. Unless they are turned, they have no width on the screen.
    const refdef_t edgeOn = Camera({0, -100, 64}, NORTH, RDF_NOWORLDMODEL);
    const Picture picture = DrawScene(edgeOn, [&] {
        // Blended surfaces are drawn in reverse, so the red one goes into a batch that runs full.
        for (int i = 0; i < 3000; ++i) {
            // Black adds nothing to the picture, so these quads fill the batch without changing
            // any colour.
            AddQuad("spark", {40, 0, 64}, 1, Support::BLACK);
        }
        AddQuad("spark", ROOM_CENTER, 10, Support::RED);
    });
    // Turned to the viewer, the quad is 20 units wide at distance 100 and covers about 32 by 32
    // pixels. The tolerance allows for two rows of pixels along its edges.
    EXPECT_NEAR(picture.Count(Support::RED), 32 * 32, 70);
}

TEST_F(SceneSubmissionTest, GivesEachSceneOfAFrameItsOwnContentsAndDepth)
{
    Start();
    refdef_t right = noWorld;
    right.x = right.width = WIDTH / 2;
    refdef_t absurd = noWorld;
    // Adding a position and a size of INT_MAX would overflow an int, so these values test the
    // bounds of the view's rectangle.
    absurd.x = absurd.y = absurd.width = absurd.height = INT_MAX;
    refdef_t empty = noWorld;
    empty.width = 0;

    const Picture picture = Draw([&] {
        AddQuad("flat", {10, 0, 64}, 100, Support::RED);
        re.RE_RenderScene(&noWorld);
        // The blue quad belongs to the empty scene. It must disappear with that scene and not turn
        // up in a later one.
        AddQuad("flat", {10, 0, 64}, 100, Support::BLUE);
        re.RE_RenderScene(&empty);
        re.RE_RenderScene(&absurd);
        // The green quad is farther away than the red one, so it can only cover the right half if
        // the depth of the first scene no longer counts there.
        AddQuad("flat", {100, 0, 64}, 200, Support::GREEN);
        re.RE_RenderScene(&right);
    });
    EXPECT_EQ(picture.Count(Support::RED), WIDTH * HEIGHT / 2);
    EXPECT_EQ(picture.Count(Support::GREEN), WIDTH * HEIGHT / 2);
}

TEST_F(SceneSubmissionTest, KeepsAScissorThatIsSetRightAfterAScene)
{
    LoadWorld(Room());
    const refdef_t camera = Camera();
    const Picture picture = Draw([&] {
        re.RE_RenderScene(&camera);
        // The scissor comes directly after the scene and must still be in force for the fill,
        // which would otherwise paint the whole window red.
        re.RE_ScissorSet(0, 0, 10, 10);
        re.RE_SetColor(Color::Red);
        FillWindow(Material("flat"));
    });
    EXPECT_EQ(picture.Count(Support::RED), 10 * 10);
}

TEST_F(SceneSubmissionTest, FogsAPolygonThatTouchesAFogVolume)
{
    Content::World world = Room();
    world.fogs = {{"mist", {{-256, -256, 0}, {256, 256, 40}}}};
    LoadWorld(world);
    const Picture picture = DrawScene(Camera(), [&] {
        // The fog ends at z = 40. The first quad lies inside it, the second spans z from 40 to 56
        // and just touches it, and the third starts at 41 and stays clear.
        AddQuad("flat", {100, 30, 10}, 8, Support::RED);
        AddQuad("flat", {100, 0, 48}, 8, Support::RED);
        AddQuad("flat", {100, -30, 49}, 8, Support::RED);
        // The polygons are read inside the callback, while they still belong to the frame being
        // built. Index 1 is the quad that touches the fog, and fog number 0 means none.
        const srfPoly_t* polys = R_CurrentFrameData().polys;
        EXPECT_EQ(polys[1].fogNum, 1);
        EXPECT_EQ(polys[2].fogNum, 0);
    });
    EXPECT_THAT(Seen(picture, Camera(), {100, 30, 10}), IsNear(Support::GREEN, 8));
    EXPECT_THAT(Seen(picture, Camera(), {100, -30, 49}), IsNear(Support::RED));
}

TEST_F(SceneSubmissionTest, RefusesWhatAHostileModuleSends)
{
    Start();
    const std::vector<polyVert_t> vertices(10000);
    const int material = Material("flat");
    // A polygon needs three vertices. Smaller and negative counts are ignored without a drop, and
    // none may be counted in r_numPolys.
    for (const int count : {INT_MIN, -1, 0, 2}) {
        re.RE_AddPolyToSceneKd(material, count, vertices.data());
    }
    EXPECT_EQ(r_numPolys, 0);
    // The limit itself is already refused, as the message's "10000 > 10000" shows. The largest
    // polygon accepted has 9999 vertices, and the last step of this test submits one.
    EXPECT_EQ(DropMessage([&] { re.RE_AddPolyToSceneKd(material, 10000, vertices.data()); }),
              "Tess_CheckOverflow: verts > std::max (10000 > 10000)");

    const refEntity_t entity = Entity(static_cast<refEntityType_t>(-1), {});
    EXPECT_EQ(DropMessage([&] { re.RE_AddRefEntityToScene(&entity); }), "RE_AddRefEntityToScene: bad reType -1");
    refLight_t light{};
    light.radius = 1;
    light.rlType = RL_COUNT;
    EXPECT_EQ(DropMessage([&] { re.RE_AddRefLightToScene(&light); }), "RE_AddRefLightToScene: bad rlType 3");
    const refdef_t camera = Camera();
    EXPECT_EQ(DropMessage([&] { re.RE_RenderScene(&camera); }), "R_RenderScene: NULL worldmodel");

    // A bad material handle is milder than the cases above: it leaves a warning in the log, and
    // the scene is still drawn.
    DrawScene(noWorld, [&] { re.RE_AddPolyToSceneKd(-1, 9999, vertices.data()); });
    EXPECT_TRUE(log.Contains("R_GetShaderByHandle: out of range hShader '-1'"));
}

TEST_F(SceneSubmissionTest, ClosesALightsEntityRangeWithTheNextDynamicLight)
{
    Start();
    const refEntity_t entity = Entity(RT_SPRITE, {});
    re.RE_AddRefEntityToScene(&entity);
    // The inverse flag turns the intensity of 0.5 into a scale of -0.5. The restrict flag starts a
    // range at the next entity, which has index 1 because one was added before.
    re.RE_AddDynamicLightToSceneKd({}, 100, 0.5f, 1, 1, 1, 0, REF_INVERSE_DLIGHT | REF_RESTRICT_DLIGHT);
    re.RE_AddRefEntityToScene(&entity);
    re.RE_AddRefEntityToScene(&entity);

    const trRefLight_t& light = R_CurrentFrameData().lights[0];
    EXPECT_EQ(light.scale, -0.5f);
    EXPECT_EQ(light.restrictFirstEntity, 1);
    // A last index below the first one marks a range that is still open.
    EXPECT_EQ(light.restrictLastEntity, 0);
    // This light has radius 0 and is not added itself, so the count stays at 1. It still closes
    // the open range at index 2, the last entity so far. The reference to lights[0] sees the
    // change.
    re.RE_AddDynamicLightToSceneMv3A({}, 0, 1, 1, 1);
    EXPECT_EQ(light.restrictLastEntity, 2);
    EXPECT_EQ(r_numLights, 1);
}

TEST_F(SceneSubmissionTest, LeavesOutTheSurfacesThatDoNotFitInAFrame)
{
    constexpr int SURFACES = 35000; // each is drawn twice, for depth and for colour
    constexpr int SCENES = 5;
    Content::World world = Room();
    world.materials["wall"].lightmapped = false;
    const Content::Surface speck = Content::Panel("wall", {100, 0, 64}, {0, -0.1f, 0}, {0, 0, -0.1f});
    // Each scene has 35000 / 5 = 7000 specks, which make 14000 draw surfaces as each is drawn
    // twice. Merging is switched off below, since merged specks would count as far fewer surfaces.
    world.main.surfaces.insert(world.main.surfaces.end(), SURFACES / SCENES, speck);
    Set("r_mergeLeafSurfaces", "0");
    LoadWorld(world);

    const refdef_t camera = Camera();
    Draw([&] {
        // The loop draws one scene more than SCENES. By the last one the frame is full, so that
        // scene gets no surfaces at all, while the total stops exactly at MAX_DRAWSURFS.
        for (int scene = 0; scene <= SCENES; ++scene) {
            re.RE_RenderScene(&camera);
        }
        EXPECT_EQ(tr.refdef.numDrawSurfs, MAX_DRAWSURFS);
        EXPECT_EQ(tr.viewParms.numDrawSurfs, 0);
    });
    EXPECT_EQ(DrawScene(camera).Count(Support::BLACK), 0) << "the next frame is whole";
}

TEST_F(SceneSubmissionTest, KeepsToTheLimitsOfAFrame)
{
    Set("r_maxpolys", "600");
    Set("r_maxpolyverts", "3000");
    Start();
    const std::vector<polyVert_t> vertices(4 * 1000);
    const int material = Material("flat");
    const refEntity_t entity = Entity(RT_SPRITE, {});
    refLight_t light{};
    light.radius = 10;
    Draw([&] {
        // The loop runs once more than there is room for entities, so the last one must be left
        // out without a drop.
        for (int i = 0; i <= MAX_REF_ENTITIES; ++i) {
            re.RE_AddRefEntityToScene(&entity);
            re.RE_AddRefLightToScene(&light);
        }
        re.RE_AddRefLightToScene(&light);
        EXPECT_EQ(r_numEntities, MAX_REF_ENTITIES);
        EXPECT_EQ(r_numLights, MAX_REF_LIGHTS);

        // With three vertices each, 600 polygons use 1800 of the 3000 vertices, so here it is the
        // number of polygons that stops the last one.
        re.RE_AddPolysToScene(material, 3, vertices.data(), 601);
        EXPECT_EQ(r_numPolys, 600);
    });
    // A new frame starts the counters again at zero. Now 374 * 8 = 2992 vertices are used, and it
    // is the vertices that run out.
    Draw([&] {
        // With 8 vertices left, a second quad would reach the limit.
        re.RE_AddPolysToScene(material, 8, vertices.data(), 374);
        ASSERT_EQ(r_numPolyVerts, 2992);
        // The first quad brings the total to 2996. The second would make it 3000, which already
        // counts as full, so only one of the three is added: 374 + 1 = 375.
        re.RE_AddPolysToScene(material, 4, vertices.data(), 3);
        EXPECT_EQ(r_numPolys, 375);
    });

    std::vector<int> handles;
    // Handles start at 1, because 0 is the answer when no slot is free. The one request too many
    // gets that 0 and a warning.
    std::generate_n(std::back_inserter(handles), MAX_VISTESTS + 1, re.RE_RegisterVisTest);
    EXPECT_EQ(handles.front(), 1);
    EXPECT_EQ(handles[MAX_VISTESTS - 1], MAX_VISTESTS);
    EXPECT_EQ(handles.back(), 0);
    EXPECT_THAT(log.Take(), testing::HasSubstr("RE_RegisterVisTest - MAX_VISTESTS hit"));
    // Only handle 7 is valid here. The other two lie just outside the range and must release
    // nothing, so the next registration can only return 7.
    re.RE_UnregisterVisTest(7);
    re.RE_UnregisterVisTest(0);
    re.RE_UnregisterVisTest(MAX_VISTESTS + 1);
    EXPECT_EQ(re.RE_RegisterVisTest(), 7);
    for (const int handle : {0, MAX_VISTESTS + 1}) {
        EXPECT_EQ(re.RE_CheckVisibility(handle), 0);
    }
    Draw([&] {
        for (int i = 0; i <= MAX_VISTESTS; ++i) {
            re.RE_AddVisTestToScene(1, {}, 0, 1);
        }
        EXPECT_EQ(r_numVisTests, MAX_VISTESTS);
    });
    EXPECT_THAT(log.Take(), testing::HasSubstr("RE_AddVisTestToScene - MAX_VISTESTS hit"));
}

TEST_F(SceneSubmissionTest, ShowsOnlyAPulsingGreyInHyperspace)
{
    LoadWorld(Room());
    refdef_t camera = Camera(ROOM_CENTER, EAST, RDF_HYPERSPACE);
    // The time is a multiple of 256 plus 51, and the grey is its remainder, 51 in each channel.
    // The red quad must not show at all.
    camera.time = 256 * 9 + 51;
    const Picture picture = DrawScene(camera, [&] { AddQuad("flat", {100, 0, 64}, 20, Support::RED); });
    EXPECT_EQ(picture.Count({51, 51, 51}), WIDTH * HEIGHT);
}

TEST_F(SceneSubmissionTest, MeasuresHowMuchOfAVisibilityTestIsSeen)
{
    Content::World world = Room();
    // The panel stands halfway to the tests and covers y from 0 to 100 over the room's full
    // height. It hides the view's left half, and its edge runs through the middle.
    world.main.surfaces.push_back(Content::Panel("wall", {100, 100, 128}, {0, -100, 0}, {0, 0, -128}));

    for (const char* renderThread : {"0", "1"}) {
        Set("r_smp", renderThread);
        Restart();
        LoadWorld(world);
        // The second case lies on the panel's edge and is half seen. The third is hidden, but the
        // fourth moves the same point 150 units towards the viewer: from a distance of about 206
        // to 56, in front of the panel at about 103. The last lies behind the camera.
        const struct {
            glm::vec3 position;
            float depthAdjust;
            float expected;
        } cases[] = {{{200, -50, 64}, 0, 1},
                     {{200, 0, 64}, 0, 0.5f},
                     {{200, 50, 64}, 0, 0},
                     {{200, 50, 64}, 150, 1},
                     {{-200, 0, 64}, 0, 0}};
        std::vector<int> handles;
        std::generate_n(std::back_inserter(handles), std::size(cases), re.RE_RegisterVisTest);

        // The answers are read only after several frames, which gives the results of the graphics
        // card time to arrive.
        for (int frame = 0; frame < 6; ++frame) {
            DrawScene(Camera(), [&] {
                for (size_t i = 0; i < handles.size(); ++i) {
                    re.RE_AddVisTestToScene(handles[i], cases[i].position, cases[i].depthAdjust, 10);
                }
            });
        }
        for (size_t i = 0; i < handles.size(); ++i) {
            EXPECT_NEAR(re.RE_CheckVisibility(handles[i]), cases[i].expected, 0.05f) << i << ", r_smp " << renderThread;
        }
    }
}

TEST_F(SceneSubmissionTest, CountsTheFlaresThatFaceTheViewer)
{
    Content::World world = Room();
    // Blended, so that no depth companion draws them a second time.
    for (const auto& [origin, normal] :
         {std::pair{glm::vec3(200, 0, 64), -EAST}, {{200, 50, 64}, -EAST}, {{200, -50, 64}, EAST}}) {
        world.main.surfaces.push_back(Content::Flare("glass", origin, normal, glm::vec3(1)));
    }
    LoadWorld(world);

    // The world walk leaves flares out; only a view that culls nothing hands them to the back end.
    Set("r_nocull", "1");
    Set("r_speeds", "7");
    DrawScene(Camera());
    // What was logged for the first frame is thrown away, so the text checked below describes the
    // second one alone.
    log.Take();
    DrawScene(Camera());
    EXPECT_THAT(log.Take(), testing::HasSubstr("flare adds:2 tests:0 renders:0"));
}

TEST_F(SceneSubmissionTest, StopsAtADamagedDebugStream)
{
    Set("r_debugSurface", "1");
    Start();
    // The drop's text and the log are joined, so one string shows how the stream was rejected, and
    // an empty string means that it was accepted. The frame is ended even after a drop, so that
    // the next stream starts with a new one.
    const auto draw = [&](std::vector<char> stream) {
        log.Take();
        re.RE_SendBotDebugDrawCommands(std::move(stream));
        re.RE_BeginFrame();
        const std::string drop = DropMessage([&] { re.RE_RenderScene(&noWorld); });
        re.RE_EndFrame(nullptr, nullptr);
        return drop + log.Take();
    };
    // The vertex is complete, so it is refused for the missing batch and not for its length.
    std::vector<char> vertexWithoutBatch(17);
    vertexWithoutBatch[0] = 3;

    EXPECT_EQ(draw({1, 2, 1, 5}), "");
    EXPECT_THAT(draw({9}), testing::HasSubstr("malformed bot debug draw commands"));
    EXPECT_THAT(draw(vertexWithoutBatch), testing::HasSubstr("malformed bot debug draw commands"));
    EXPECT_EQ(draw({2, 1}), "IPC: Unexpected end of message");
    EXPECT_EQ(draw({0, 1, 0}), "IPC: Unexpected end of message");
}

} // namespace
