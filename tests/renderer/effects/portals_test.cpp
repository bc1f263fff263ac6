// What mirrors and portals show, and what they leave alone.
#include "content/model/md3_writer.h"
#include "support/scene_test.h"

using namespace Support;

namespace {

constexpr float MIRROR_X = 100;
constexpr Pixel WALL{124, 124, 124};

// The mirror image of a point across the plane x = planeX: with the plane at 100, x -60 becomes
// 260. The tests look for a reflection there, as if the mirror were a window onto a second room.
glm::vec3 Reflected(glm::vec3 point, float planeX = MIRROR_X)
{
    return {2 * planeX - point.x, point.y, point.z};
}

class Portals : public SceneTest {
protected:
    Portals()
    {
        // The 256 is the range at which the portal stops showing its view, and the test of the
        // range places its camera 4 units beyond it. Markers are drawn from both sides, so their
        // facing never decides a test; yellow has one side.
        AddScript(R"(
            mirror { portal 256
                     { map $whiteimage
                     } }
            marker { cull none
                     { map $whiteimage
                       rgbGen vertex } }
            yellow { { map $whiteimage
                       rgbGen const ( 1 1 0 ) } })");
    }

    // The mirror stands free, and faces the camera.
    static Content::World RoomWithMirror()
    {
        Content::World world = Room();
        // From the corner, the edges run 120 units south and 120 down, so the opening spans y 60
        // to -60 and z 120 to 0.
        world.main.surfaces.push_back(Content::Panel("mirror", {MIRROR_X, 60, 120}, {0, -120, 0}, {0, 0, -120}));
        return world;
    }

    // The entity must lie on the plane of the surface it serves. Its oldOrigin stays as Entity
    // gives it, which makes a mirror; the portal test sets another and gets a distant view.
    void AddMirrorEntity(float x = MIRROR_X)
    {
        const refEntity_t entity = Entity(RT_PORTALSURFACE, {x, 0, 64});
        re.RE_AddRefEntityToScene(&entity);
    }

    refdef_t camera = Camera();
};

TEST_F(Portals, AMirrorShowsWhatIsBeforeItAndNothingBehindIt)
{
    const glm::vec3 behindCamera(-60, 50, 90);
    const glm::vec3 behindMirror(130, -30, 64);
    const glm::vec3 beforeMirror(60, -10, 40);
    // Part of the world, and so culled by the frustum of the mirror's view, on the left of its opening.
    const glm::vec3 leftOfOpening(-80, 30, 40);
    Content::World world = RoomWithMirror();
    // The corner is half an edge away from leftOfOpening, which is thus the panel's centre. The
    // edges run north and down, the reverse of the mirror's, so the panel faces the mirror.
    world.main.surfaces.push_back(
        Content::Panel("yellow", leftOfOpening + glm::vec3(0, -6, 6), NORTH * 12.0f, -UP * 12.0f));
    const auto addMarkers = [&] {
        AddMirrorEntity();
        AddQuad("marker", behindCamera, 8, RED);
        AddQuad("marker", behindMirror, 8, GREEN);
        AddQuad("marker", beforeMirror, 4, BLUE);
    };
    // The setting comes before the restart that applies it, and the world is loaded into the
    // renderer that has started.
    for (const char* renderThread : {"0", "1"}) {
        Set("r_smp", renderThread);
        Restart();
        LoadWorld(world);
        // First the whole width, then the right half, where a mirror's view that ignored the
        // viewport's offset would land in the wrong place.
        for (const int x : {0, WIDTH / 2}) {
            SCOPED_TRACE(testing::Message() << "r_smp " << renderThread << ", viewport from " << x);
            camera.x = x;
            camera.width = WIDTH - x;
            const Picture picture = DrawScene(camera, addMarkers);
            EXPECT_THAT(Seen(picture, camera, Reflected(behindCamera)), IsNear(RED));
            EXPECT_THAT(Seen(picture, camera, beforeMirror), IsNear(BLUE));
            EXPECT_THAT(Seen(picture, camera, Reflected(beforeMirror)), IsNear(BLUE));
            EXPECT_THAT(Seen(picture, camera, Reflected(leftOfOpening)), IsNear({255, 255, 0}));
            // The mirror's view is drawn from beyond its plane, the side where the green marker
            // stands, so only clipping at the plane keeps the marker out.
            EXPECT_EQ(picture.Count(GREEN), 0);
            // Five units inside the opening's south edge, so this is a reflected wall. Reflection
            // reverses the winding of triangles, and the wall would vanish if culling were not
            // reversed too.
            EXPECT_THAT(Seen(picture, camera, {MIRROR_X, -55, 64}), IsNear(WALL, 5)) << "a one-sided wall";
        }
    }
}

// Its surface has no box, so it counts as on the screen; drawn from buffers, it leaves no vertices to test.
TEST_F(Portals, AMirrorMayBePartOfAModel)
{
    Content::Mesh panel{"panel", "mirror"};
    panel.vertices = {{{0, -60, 60}, {0, 0}}, {{0, 60, 60}, {1, 0}}, {{0, 60, -60}, {1, 1}}, {{0, -60, -60}, {0, 1}}};
    panel.triangles = {{0, 1, 2}, {0, 2, 3}};
    AddFiles({{"panel.md3", Content::Md3Bytes({{{panel}}})}});
    const glm::vec3 marker(-60, 50, 90);
    for (const char* buffered : {"1", "0"}) {
        SCOPED_TRACE(testing::Message() << "r_vboModels " << buffered);
        Set("r_vboModels", buffered);
        LoadWorld(Room());
        refEntity_t model = Entity(RT_MODEL, {MIRROR_X, 0, 64});
        model.model = re.RE_RegisterModel("panel.md3");
        // Half a turn about the vertical. The vertices then run from y 60 to -60 and down, as
        // those of the world's mirror do, so the panel faces the camera.
        model.axis = {-EAST, -NORTH, UP};
        const Picture picture = DrawScene(camera, [&] {
            re.RE_AddRefEntityToScene(&model);
            AddMirrorEntity();
            AddQuad("marker", marker, 8, RED);
        });
        EXPECT_THAT(Seen(picture, camera, Reflected(marker)), IsNear(RED));
    }
}

TEST_F(Portals, FacingMirrorsShowASecondBounce)
{
    Content::World world = RoomWithMirror();
    world.main.surfaces.push_back(Content::Panel("mirror", {-MIRROR_X, -60, 120}, {0, 120, 0}, {0, 0, -120}));
    LoadWorld(world);
    const glm::vec3 marker(50, 40, 64);
    // The west mirror takes x 50 to -250, and the east one takes that to 450.
    const glm::vec3 twice = Reflected(Reflected(marker, -MIRROR_X));
    const auto draw = [&] {
        return DrawScene(camera, [&] {
            AddMirrorEntity();
            AddMirrorEntity(-MIRROR_X);
            AddQuad("marker", marker, 8, RED);
        });
    };
    const Picture picture = draw();
    EXPECT_THAT(Seen(picture, camera, Reflected(marker)), IsNear(RED)) << "drawn after the second mirror is closed";
    EXPECT_THAT(Seen(picture, camera, twice), IsNear(RED));
    // The floor at x 0 goes to -200 and then to 400. Two reflections restore the original winding,
    // so culling must be switched back for the second bounce.
    EXPECT_THAT(Seen(picture, camera, {Reflected({-200, 0, 0}).x, -20, 0}), IsNear(WALL, 5)) << "the winding";
    EXPECT_THAT(log.Take(), testing::HasSubstr("recursive mirror/portal found"));

    Set("r_max_portal_levels", "0");
    // With no second bounce the inner mirror may leave pixels undrawn, and these could keep the
    // red of the picture before.
    Set("r_clear", "1");
    const Picture once = draw();
    EXPECT_THAT(Seen(once, camera, Reflected(marker)), IsNear(RED));
    EXPECT_THAT(Seen(once, camera, twice), testing::Not(IsNear(RED)));
}

TEST_F(Portals, APortalShowsItsCamerasViewWithinItsRange)
{
    Set("r_clear", "1");
    LoadWorld(RoomWithMirror());
    refEntity_t portal = Entity(RT_PORTALSURFACE, {MIRROR_X, 0, 64});
    // The place the portal looks from. What lies at some offset from here appears at the same
    // offset from the portal's origin: the marker at x -150 is seen at x 150.
    portal.oldOrigin = {-200, -150, 64};
    const auto draw = [&] {
        return DrawScene(camera, [&] {
            re.RE_AddRefEntityToScene(&portal);
            AddQuad("marker", portal.oldOrigin + glm::vec3(50, 30, 15), 6, RED);
        });
    };
    // For a surface that faces west, these axes move the view without turning it.
    portal.axis = {EAST, -NORTH, -UP};
    EXPECT_THAT(Seen(draw(), camera, portal.origin + glm::vec3(50, 30, 15)), IsNear(RED));

    portal.skinNumber = 90;
    // A quarter turn about the viewing direction takes the offset's y and z from (30, 15) to (-15,
    // 30).
    EXPECT_THAT(Seen(draw(), camera, portal.origin + glm::vec3(50, -15, 30)), IsNear(RED)) << "rolled";

    camera.viewOrigin.x = MIRROR_X - 260;
    // The marker itself is 10 units east of the camera but far to the south, outside the direct
    // view, so any red would come from the portal.
    EXPECT_EQ(draw().Count(RED), 0) << "beyond its range";
}

// The game asks what its player sees, whatever a mirror shows.
TEST_F(Portals, VisibilityTestsAreMeasuredInTheMainViewOnly)
{
    LoadWorld(RoomWithMirror());
    const glm::vec3 behindCamera(-60, 50, 90);
    const glm::vec3 beforeCamera(60, -10, 40);
    const int behind = re.RE_RegisterVisTest();
    const int before = re.RE_RegisterVisTest();
    // Results of visibility tests may arrive some frames after they are asked for, so several
    // frames are drawn, and the hidden point must read 0 in all of them.
    for (int frame = 0; frame < 6; ++frame) {
        const Picture picture = DrawScene(camera, [&] {
            AddMirrorEntity();
            AddQuad("marker", behindCamera, 8, RED);
            // One unit nearer to the mirror than the marker, which would otherwise cover the point
            // in the reflected view and give 0 for the wrong reason.
            re.RE_AddVisTestToScene(behind, behindCamera + EAST, 0, 4);
            re.RE_AddVisTestToScene(before, beforeCamera, 0, 4);
        });
        EXPECT_THAT(Seen(picture, camera, Reflected(behindCamera)), IsNear(RED)) << "seen in the mirror";
        EXPECT_EQ(re.RE_CheckVisibility(behind), 0) << frame;
    }
    // Shows that tests are measured at all, without which the zeros above would prove nothing.
    EXPECT_NEAR(re.RE_CheckVisibility(before), 1, 0.05f);
}

TEST_F(Portals, LightsShineOnBothSidesOfAMirror)
{
    const glm::vec3 lamp(60, 0, 20);
    // 25 units from the lamp, well within its radius of 80. Its reflection is at x 125.
    const glm::vec3 floor(lamp.x + 15, 0, 0);
    camera = Camera({-40, 0, 64});
    for (const char* mode : {"2", "-1"}) {
        SCOPED_TRACE(mode);
        Set("r_dynamicLight", mode);
        Restart();
        LoadWorld(RoomWithMirror());
        const auto draw = [&] {
            return DrawScene(camera, [&] {
                AddMirrorEntity();
                re.RE_AddDynamicLightToSceneKd(lamp, 80, 1, 1, 0, 0, 0, 0);
            });
        };
        const Picture mirrored = draw();
        Set("r_noportals", "1");
        // The reference is the same floor drawn without portals; the setting is put back for the
        // next mode.
        const Pixel lit = Seen(draw(), camera, floor);
        Set("r_noportals", "0");

        // Were the floor unlit, the comparisons below could pass with no light on either side.
        EXPECT_GT(lit.red, lit.green + 20);
        EXPECT_THAT(Seen(mirrored, camera, floor), IsNear(lit));
        EXPECT_THAT(Seen(mirrored, camera, Reflected(floor)), IsNear(lit, 20));
    }
}

} // namespace
