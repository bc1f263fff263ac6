// The sky box and its clouds, seen from a room that has sky all round.
#include "renderer/tr_sky/sky_clip.h"
#include "support/drop.h"
#include "support/scene_test.h"

#include <numbers>

namespace {

using Support::IsNear;
using Support::Picture;
using Support::Pixel;

// Each face of the sky box has its own colour, so the pixel in the middle of a view tells which
// face lies in that direction. The names, directions and colours in this table both create the
// face images and give the expected results. The room is made of sky on all sides, with one
// ordinary panel to show what the sky may cover. The last test leaves the renderer out and feeds
// polygons straight to the clipping code.
const struct {
    const char* suffix;
    glm::vec3 direction;
    Pixel color;
} FACES[] = {{"rt", {1, 0, 0}, {200, 0, 0}},    {"lf", {-1, 0, 0}, {0, 200, 0}},  {"bk", {0, 1, 0}, {0, 0, 200}},
             {"ft", {0, -1, 0}, {200, 200, 0}}, {"up", {0, 0, 1}, {0, 200, 200}}, {"dn", {0, 0, -1}, {200, 0, 200}}};

class SkyTest : public Support::SceneTest {
protected:
    SkyTest()
    {
        for (const auto& face : FACES) {
            AddFiles({{std::string("env/six_") + face.suffix + ".tga", Picture::Filled(16, 16, face.color).Tga()}});
        }
        AddFiles({{"haze.tga", Picture::Filled(4, 4, {40, 40, 40}).Tga()}});
        AddScript(R"(
            clearSky { skyParms env/six 0 - }
            cloudySky { skyParms env/six 512 -
                        { map haze
                          blendFunc add } })");
    }

    void LoadSky(const std::string& material)
    {
        Content::World world;
        world.cells = {
            {.box = {{-256, -256, 0}, {256, 256, 128}}, .floor = material, .walls = material, .ceiling = material}};
        Content::EncloseCells(world);
        // The panel spans y from 100 to 68 and z from 96 to 64, with its middle at (200, 84, 80).
        // It stands off the axis so that the view straight east still meets the sky.
        world.main.surfaces.push_back(Content::Panel("wall", {200, 100, 96}, {0, -32, 0}, {0, 0, -32}));
        world.ambient = glm::vec3(1);
        LoadWorld(world);
    }

    Pixel Towards(glm::vec3 direction) { return DrawScene(Camera(ROOM_CENTER, direction)).At(WIDTH / 2, HEIGHT / 2); }
};

TEST_F(SkyTest, ShowsEachFaceAlongItsAxisBehindTheWorld)
{
    LoadSky("clearSky");
    for (const auto& face : FACES) {
        EXPECT_THAT(Towards(face.direction), IsNear(face.color)) << face.suffix;
    }
    EXPECT_EQ(DrawScene(Camera({100, -50, 20}, {1, 1, 1})).Count(Support::BLACK), 0) << "a gap at the box's corner";
    EXPECT_THAT(Seen(DrawScene(Camera()), Camera(), {200, 84, 80}), IsNear({252, 252, 252}));

    Set("r_showSky", "1");
    // The sky now covers the panel, so the east face's red shows where the world was seen before.
    EXPECT_THAT(Seen(DrawScene(Camera()), Camera(), {200, 84, 80}), IsNear(FACES[0].color));
    Set("r_fastsky", "1");
    EXPECT_THAT(Towards(EAST), IsNear(Support::BLACK));
}

TEST_F(SkyTest, HasCloudsEverywhereButBelow)
{
    LoadSky("cloudySky");
    // The haze adds 40 to each channel of the face behind it, so (0, 200, 200) becomes (40, 240,
    // 240). Below, the face keeps its plain colour.
    EXPECT_THAT(Towards(UP), IsNear({40, 240, 240}));
    EXPECT_THAT(Towards(-NORTH), IsNear({240, 240, 40}));
    EXPECT_THAT(Towards(-UP), IsNear({200, 0, 200}));
}

// A convex polygon of that many points on a small circle straight ahead along +x.
std::vector<glm::vec3> PolygonAhead(int points)
{
    std::vector<glm::vec3> polygon;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * std::numbers::pi * i / points;
        polygon.emplace_back(100, 10 * std::cos(angle), 10 * std::sin(angle));
    }
    return polygon;
}

TEST(SkyCoverage, MarksTheSideAheadAndRefusesPolygonsThatCannotBeSplit)
{
    SkyCoverage coverage;
    // 62 points are the most that the clipping accepts, and one more leads to the drop checked at
    // the end.
    coverage.ClipSkyPolygon(PolygonAhead(62));
    for (int side = 0; side < SKY_SIDES; ++side) {
        EXPECT_EQ(coverage.CoveredCells(side).has_value(), side == 0) << side;
    }
    // Reading the value is valid only because side 0 is covered, as the loop has just checked. The
    // circle reaches 10 units off the axis at distance 100, a tenth of the way from the face's
    // middle to its edge, so the range lies evenly around (4, 4).
    const SkyGridRange cells = *coverage.CoveredCells(0);
    EXPECT_EQ(cells.first, glm::ivec2(3, 3));
    EXPECT_EQ(cells.last, glm::ivec2(5, 5));

    EXPECT_EQ(Support::DropMessage([] { SkyCoverage().ClipSkyPolygon(PolygonAhead(63)); }),
              "ClipSkyPolygon: MAX_CLIP_VERTS");
}

} // namespace
