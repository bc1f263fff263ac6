// Each effect changes a picture where it should, and nowhere else.
#include "support/scene_test.h"

#include <climits>

using namespace Support;

namespace {

// Draws a small room with and without an effect and compares the pictures pixel by pixel. Most
// tests put a square panel at ON_PANEL, straight ahead of the camera, and give it the material
// under test. Project and Seen turn points of the world into pixels, so the expected places follow
// from the geometry. The fixture's camera is shared by the helpers and a test's drawings, so a
// change to its flags, viewport or blur vector lasts for the rest of the test.
constexpr glm::vec3 ON_PANEL(100, 0, 64);
constexpr float PANEL_HALF_SIDE = 20;

// Brings the images and materials that the effects need, one material for each kind of stage, and
// the worlds that show them.
class PictureEffects : public SceneTest {
protected:
    PictureEffects()
    {
        // Upright stripes four texels wide. Their sharp edges make a sideways shift of the picture
        // show up as changed pixels.
        const auto stripes = [](int x, int) { return x % 8 < 4 ? Pixel{200, 200, 0} : Pixel{0, 0, 200}; };
        AddFiles({{"stripes.tga", Picture::Paint(64, 64, stripes).Tga()},
                  {"tilted.tga", Picture::Filled(4, 4, {230, 128, 200}).Tga()},
                  {"green.tga", Picture::Filled(4, 4, GREEN).Tga()}});
        // Just the "lf" side is red. The red expected of "chrome" therefore proves that it mirrors
        // that side, and the blue of "window" that it shows another.
        for (const char* side : {"rt", "lf", "bk", "ft", "up", "dn"}) {
            const Pixel color = side == std::string("lf") ? RED : BLUE;
            AddFiles({{std::string("env/box_") + side + ".tga", Picture::Filled(8, 8, color).Tga()}});
        }
        AddScript(R"(
            flat { { map $whiteimage
                     rgbGen vertex } }
            mist { fogParms ( 1 0 0 ) 400 }
            mirror { portal 256
                     { map $whiteimage
                     } }
            haze { { blendFunc blend
                     stage heathazeMap
                     map tilted
                     deformMagnitude 2
                   } }
            liquid { { blendFunc blend
                       stage liquidMap
                       map tilted
                       rgbGen const ( 0 1 0 )
                       fogDensity 0.01
                     } }
            chrome { { blendFunc blend
                       cubeMap env/box
                       reflectionMap env/box
                     } }
            window { { stage skyboxMap
                       cubeMap env/box } }
            screen { { blendFunc blend
                       stage screenMap
                       map green
                       rgbGen const ( 1 0.5 1 ) } }
            fading { portal 200
                     sort additive
                     { stage portalMap
                       map green
                     } })");
    }

    // The striped panel stands 6 units in front of the far wall, which it hides from the camera.
    static Content::World StripedRoom()
    {
        Content::World world = Room();
        world.main.surfaces.push_back(Content::Panel("stripes", {250, 128, 128}, {0, -256, 0}, {0, 0, -128}));
        return world;
    }

    // Adds a square of 40 units that is centred on ON_PANEL and faces the camera. The world comes
    // by value, so the caller's own stays as it was.
    static Content::World WithPanel(Content::World world, const std::string& material)
    {
        constexpr float SIDE = 2 * PANEL_HALF_SIDE;
        world.main.surfaces.push_back(
            Content::Panel(material, ON_PANEL + (NORTH + UP) * PANEL_HALF_SIDE, -NORTH * SIDE, -UP * SIDE));
        return world;
    }

    // The pixels that differ farther than `margin` from the panel's.
    int ChangesOutsidePanel(const Picture& before, Picture after, int margin = 1) const
    {
        // North and up is the panel's upper left corner in the picture, where x and y are lowest.
        // The margin allows for edges that fall between pixels.
        const glm::ivec2 low = Project(camera, ON_PANEL + (NORTH + UP) * PANEL_HALF_SIDE) - margin;
        const glm::ivec2 high = Project(camera, ON_PANEL - (NORTH + UP) * PANEL_HALF_SIDE) + margin;
        // Inside the rectangle the old pixels are put back, so they cannot count as differences.
        return Picture::Paint(WIDTH, HEIGHT,
                              [&](int x, int y) {
                                  return x >= low.x && x <= high.x && y >= low.y && y <= high.y ? before.At(x, y)
                                                                                                : after.At(x, y);
                              })
            .CountDifferences(before);
    }

    refdef_t camera = Camera();
};

TEST_F(PictureEffects, BloomSpreadsOnlyWhatIsBright)
{
    Set("r_bloom", "1");
    LoadWorld(Room());
    const auto draw = [&](int flags) {
        camera.flags = flags;
        return DrawScene(camera, [&] { AddQuad("flat", ON_PANEL, PANEL_HALF_SIDE); });
    };
    // The second round draws into the right part of the picture alone, which shows whether the
    // bloom keeps to a viewport that does not start at 0.
    for (const int x : {0, WIDTH / 2}) {
        camera.x = x;
        camera.width = WIDTH - x;
        const Picture plain = draw(RDF_NOBLOOM);
        const Picture bloomed = draw(0);
        for (const glm::vec3 side : {NORTH, -NORTH, UP, -UP}) {
            // Three units beside the quad, where light can come from the bloom alone.
            const glm::vec3 beside = ON_PANEL + side * (PANEL_HALF_SIDE + 3);
            EXPECT_GT(Seen(bloomed, camera, beside).red, Seen(plain, camera, beside).red + 20) << x;
        }
        // The glow may reach 24 pixels. Farther out the grey room must stay as it was, since it is
        // not bright enough to bloom.
        EXPECT_EQ(ChangesOutsidePanel(plain, bloomed, 24), 0) << x;
    }
}

TEST_F(PictureEffects, AmbientOcclusionDarkensOnlyCreases)
{
    Set("r_ssao", "1");
    LoadWorld(Room());
    // Without texture gather there is no occlusion to look for, so the test ends here.
    if (!config2.textureGather) {
        return;
    }
    const Picture picture = DrawScene(camera);
    const Pixel wall = Seen(picture, camera, {256, 0, 64});
    EXPECT_THAT(wall, IsNear({126, 126, 126}, 3));
    // The open floor is as bright as the wall, so the darker spot one unit over the floor comes
    // from the crease and not from the lighting.
    EXPECT_THAT(Seen(picture, camera, {130, 0, 0}), IsNear(wall, 3));
    EXPECT_LT(Seen(picture, camera, {256, 0, 1}).red, wall.red - 8);
}

TEST_F(PictureEffects, MotionBlurSmearsAlongTheMotion)
{
    LoadWorld(StripedRoom());
    const Picture still = DrawScene(camera);
    const glm::ivec2 center(WIDTH / 2, HEIGHT / 2);
    const auto changesAcrossStripes = [&](glm::vec3 motion) {
        camera.blurVector = motion;
        const Picture moving = DrawScene(camera);
        int changes = 0;
        for (int x = center.x - 50; x < center.x + 50; ++x) {
            // The light changes a little up the wall, so motion along the stripes shifts their edges by a few levels.
            changes += Difference(moving.At(x, center.y), still.At(x, center.y)) > 8;
        }
        return changes;
    };
    // Motion to the north crosses the upright stripes and mixes their colours; motion upwards runs
    // along them and mixes a colour with itself.
    EXPECT_GT(changesAcrossStripes(NORTH * 16.0f), 30);
    EXPECT_EQ(changesAcrossStripes(UP * 16.0f), 0);
}

TEST_F(PictureEffects, MotionBlurReachesAsFarAsTheMotionCarriesTheBackground)
{
    constexpr float WALL_DISTANCE = 256;
    constexpr glm::vec3 SPOT(WALL_DISTANCE - 2, 0, 64);
    // In this room without light the added quad is all there is to see, so any pixel with red
    // above 1 belongs to it or to its smear.
    LoadWorld(Room(glm::vec3(0)));
    const glm::ivec2 spot = Project(camera, SPOT);
    // How many pixels along `axis` (0 across, 1 up the picture) the spot lights up.
    const auto extent = [&](glm::vec3 motion, int axis) {
        camera.blurVector = motion;
        const Picture picture = DrawScene(camera, [&] { AddQuad("flat", SPOT, 3); });
        int low = INT_MAX;
        int high = INT_MIN;
        for (int i = 0; i < (axis == 0 ? WIDTH : HEIGHT); ++i) {
            if ((axis == 0 ? picture.At(i, spot.y) : picture.At(spot.x, i)).red > 1) {
                low = std::min(low, i);
                high = std::max(high, i);
            }
        }
        return high - low;
    };

    struct Case {
        glm::vec3 motion;
        int axis;
        float fieldOfView;
        int pixels;
    };
    // One motion across and one up the picture, each with the field of view and the pixel count of
    // its own axis.
    for (const Case& c : {Case{-NORTH * 64.0f, 0, camera.fovX, WIDTH}, Case{UP * 48.0f, 1, camera.fovY, HEIGHT}}) {
        // The background moves by the motion at its own distance, and the samples reach that far.
        const float halfView = WALL_DISTANCE * std::tan(glm::radians(c.fieldOfView / 2));
        // Half the picture spans halfView units at the wall. With a field of view of 90 degrees
        // that is 256 * tan(45) = 256, so 64 units of motion would be 0.5 * 64 / 256, an eighth of
        // the picture.
        const float expected = 0.5f * glm::length(c.motion) / halfView * static_cast<float>(c.pixels);
        const int still = extent(glm::vec3(0), c.axis);
        EXPECT_GT(still, 1);
        // The spot has a width of its own, so its extent at rest is taken off before the smear is
        // compared.
        EXPECT_NEAR(extent(c.motion, c.axis) - still, expected, 2) << "axis " << c.axis;
    }
}

TEST_F(PictureEffects, GlobalFogGrowsWithDistanceAlsoInAMirror)
{
    Content::WorldLumps lumps = Content::Compile(WithPanel(Room(), "mirror"));
    // The -1 in place of a brush makes the fog global instead of bound to a volume.
    lumps.fogs.push_back({"mist", -1, -1});
    LoadWorld(lumps);
    const refEntity_t mirror = Entity(RT_PORTALSURFACE, ON_PANEL);
    const auto draw = [&] { return DrawScene(camera, [&] { re.RE_AddRefEntityToScene(&mirror); }); };

    const Picture picture = draw();
    const Pixel nearFloor = Seen(picture, camera, {100, 50, 0});
    const Pixel farWall = Seen(picture, camera, {256, 100, 64});
    // The fog is red and the room grey, so fog shows as red above green, and the green that is
    // left shrinks with distance.
    EXPECT_GT(nearFloor.red, nearFloor.green + 20);
    EXPECT_LT(farWall.green, nearFloor.green - 20);
    // The way to the mirror and back past the camera is 200 units already. With the rest of the
    // way to the wall behind it, the sum exceeds the 400 of "mist" and leaves pure fog.
    EXPECT_THAT(Seen(picture, camera, ON_PANEL), IsNear(RED, 5))
        << "the wall behind the camera is beyond the fog's depth";

    Set("r_noFog", "1");
    // Without fog the mirror shows the same grey as the room around it, so the whole picture has
    // one colour.
    EXPECT_EQ(draw().Count({126, 126, 126}, 3), WIDTH * HEIGHT);
}

TEST_F(PictureEffects, AMirrorFogsWhatItShowsOnceAlongTheWholeWay)
{
    // The mirror shows the quads from behind, so they must not be culled on either side.
    AddScript("bothSides { cull none \n { map $whiteimage \n rgbGen vertex } }");
    Content::WorldLumps lumps = Content::Compile(WithPanel(Room(), "mirror"));
    lumps.fogs.push_back({"mist", -1, -1});
    LoadWorld(lumps);
    const refEntity_t mirror = Entity(RT_PORTALSURFACE, ON_PANEL);

    // Behind the camera, and as far away through the mirror as the other is straight ahead.
    const glm::vec3 reflected(-40, 0, 64);
    // The mirror stands at x 100, so a quad at -40 appears at 2 * 100 + 40 = 240. The direct one
    // stands at that depth, but at y 90, where the panel does not hide it.
    const glm::vec3 direct(2 * ON_PANEL.x - reflected.x, 90, 64);
    const Picture picture = DrawScene(camera, [&] {
        re.RE_AddRefEntityToScene(&mirror);
        AddQuad("bothSides", reflected, 8, GREEN);
        AddQuad("bothSides", direct, 8, GREEN);
    });
    const Pixel seenDirectly = Seen(picture, camera, direct);
    // Green and red together mean that the fog covers the quad in part. Fogging it twice, or over
    // a part of the way, would then give another colour.
    EXPECT_GT(seenDirectly.green, 60);
    EXPECT_GT(seenDirectly.red, 60) << "fogged";
    EXPECT_THAT(Seen(picture, camera, {2 * ON_PANEL.x - reflected.x, 0, 64}), IsNear(seenDirectly, 4));
}

// The fog along the way to a mirror or portal, and beyond it from where its view picks the way up, is the fog of the
// whole way; what stands before the surface is fogged as if it were not there.
TEST_F(PictureEffects, FogReachesThroughMirrorsAndPortalsAndWhatStandsBeforeThem)
{
    AddScript("bothSides { cull none \n { map $whiteimage \n rgbGen vertex } }");
    Content::WorldLumps lumps = Content::Compile(WithPanel(Room(), "mirror"));
    lumps.fogs.push_back({"mist", -1, -1});
    LoadWorld(lumps);
    // In front of the panel and within its outline, so the mirror or portal is what lies behind it
    // in the picture.
    const glm::vec3 beforeIt = ON_PANEL + glm::vec3(-20, 6, 0);
    // The mirror's view starts at the surface itself, and the marker at x -40 appears at 240. The
    // portal's view starts elsewhere: its marker lies (60, -12, 0) from there and so appears at
    // the same offset from the panel.
    const struct {
        const char* name;
        glm::vec3 cameraOrigin; // where the portal's view starts
        glm::vec3 marker;       // what it shows
        glm::vec3 seenAt;       // where the marker appears
    } cases[] = {
        {"mirror", ON_PANEL, {-40, -12, 64}, {2 * ON_PANEL.x + 40, -12, 64}},
        {"portal", {-200, -150, 64}, {-140, -162, 64}, ON_PANEL + glm::vec3(60, -12, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        refEntity_t portal = Entity(RT_PORTALSURFACE, ON_PANEL);
        portal.oldOrigin = c.cameraOrigin;
        // For a surface that faces west, these axes move a portal's view without turning it.
        portal.axis = {EAST, -NORTH, -UP};
        // The same depth as the marker's image but beside the panel, so it has the fog that the
        // marker should have.
        const glm::vec3 direct(c.seenAt.x, 90, 64);
        const auto draw = [&](bool withPortal) {
            return DrawScene(camera, [&] {
                if (withPortal) {
                    re.RE_AddRefEntityToScene(&portal);
                }
                AddQuad("bothSides", c.marker, 4, GREEN);
                AddQuad("bothSides", direct, 4, GREEN);
                AddQuad("bothSides", beforeIt, 4, GREEN);
            });
        };
        const Picture picture = draw(true);
        const Pixel seenDirectly = Seen(picture, camera, direct);
        EXPECT_GT(seenDirectly.red, 60) << "fogged";
        EXPECT_THAT(Seen(picture, camera, c.seenAt), IsNear(seenDirectly, 4)) << "through it";
        // The reference is drawn without the portal entity, so the quad's fog has to be the same
        // with and without a view behind it.
        EXPECT_THAT(Seen(picture, camera, beforeIt), IsNear(Seen(draw(false), camera, beforeIt), 3)) << "before it";
    }
}

TEST_F(PictureEffects, EffectStagesChangeOnlyTheirSurfaceAndNeedTheirSetting)
{
    // A material without a setting is always on. "screen" halves the green of its image with
    // rgbGen, 255 * 0.5 = 127. "fading" gives 127 as well: the panel is 100 units away, half of
    // its portal range of 200.
    const struct {
        const char* material;
        const char* setting;
        std::optional<Pixel> color;
    } cases[] = {
        {"haze", "r_heatHaze", {}}, {"liquid", "r_liquidMapping", {}},    {"chrome", "r_reflectionMapping", RED},
        {"window", nullptr, BLUE},  {"screen", "r_bloom", {{0, 127, 0}}}, {"fading", nullptr, {{0, 127, 0}}},
    };
    // "screen" needs r_bloom, but the glow itself would change pixels outside the panel, so the
    // scene asks for none.
    camera.flags = RDF_NOBLOOM;
    LoadWorld(StripedRoom());
    const Picture plain = DrawScene(camera);

    for (const auto& [material, setting, color] : cases) {
        SCOPED_TRACE(material);
        const auto drawWith = [&, name = material, cvar = setting](const char* value) {
            if (cvar) {
                // Set before the world is loaded, so that its materials are loaded with the
                // setting in force.
                Set(cvar, value);
            }
            LoadWorld(WithPanel(StripedRoom(), name));
            return DrawScene(camera);
        };
        const Picture changed = drawWith("1");
        EXPECT_GT(changed.CountDifferences(plain), 500);
        EXPECT_EQ(ChangesOutsidePanel(plain, changed), 0);
        if (color) {
            EXPECT_THAT(Seen(changed, camera, ON_PANEL), IsNear(*color));
        }
        if (material == std::string("haze")) {
            // Neither the stripes nor their mixtures are black, so a black pixel would mean that
            // the haze fetched from outside the picture.
            EXPECT_EQ(changed.Count(BLACK), 0) << "it only moves the stripes";
        }
        if (setting) {
            // With its setting off the surface must vanish altogether and show the stripes behind
            // it unchanged.
            EXPECT_EQ(drawWith("0").CountDifferences(plain), 0);
        }
    }
}

} // namespace
