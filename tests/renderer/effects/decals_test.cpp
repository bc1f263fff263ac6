// Marks and decals: what they cover, and how long decals stay.
#include "renderer/public/polygons.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_world/world.h"
#include "support/scene_test.h"

#include <glm/geometric.hpp>

#include <set>

using namespace Support;

namespace {

// Clockwise from above, 32 by 32 and 8 over the floor.
constexpr glm::vec3 SQUARE[] = {{-16, -16, 8}, {-16, 16, 8}, {16, 16, 8}, {16, -16, 8}};

// Projects SQUARE down onto the loaded world and keeps the clipped polygons. Query lets a test
// choose the buffer sizes; MarkedArea measures what the default sizes yield.
class Marks : public SceneTest {
protected:
    // SQUARE starts 8 over the floor and is projected 20 units down, so it passes through the
    // floor. Afterwards "fragments" has just the returned entries, while "points" keeps its full
    // size.
    int Query(int pointCount = std::size(SQUARE), int maxPoints = 64, int maxFragments = 16)
    {
        points.assign(maxPoints, {});
        fragments.assign(maxFragments, {});
        const int count = re.R_MarkFragments(pointCount, SQUARE, -UP * 20.0f, maxPoints, points.data(), maxFragments,
                                             fragments.data());
        fragments.resize(count);
        return count;
    }

    float MarkedArea()
    {
        Query();
        float area = 0;
        for (const markFragment_t& fragment : fragments) {
            const glm::vec3* corners = &points[fragment.firstPoint];
            // Splits the polygon into a fan of triangles around its first corner, which is right
            // for convex polygons. Half the length of the cross product is a triangle's area.
            for (int i = 2; i < fragment.numPoints; ++i) {
                area += glm::length(glm::cross(corners[i - 1] - corners[0], corners[i] - corners[0])) / 2;
            }
        }
        return area;
    }

    std::vector<glm::vec3> points;
    std::vector<markFragment_t> fragments;
};

TEST_F(Marks, CoverTheProjectedAreaOfEachSurfaceThatTakesThem)
{
    AddScript("clean { surfaceParm nomarks \n { map $whiteimage \n } }");
    Content::World world = Room();
    // Spans x from 0 to 32 and y from -32 to 32 at height 4, so SQUARE covers 16 by 32 of it.
    const auto shelf = [](const char* material) {
        return Content::Panel(material, {0, 32, 4}, {32, 0, 0}, {0, -64, 0});
    };
    world.main.surfaces.push_back(shelf("clean"));
    // An upright panel, parallel to the projection, which has no area to add.
    world.main.surfaces.push_back(Content::Panel("wall", {8, 32, 32}, {0, -64, 0}, {0, 0, -32}));
    world.main.surfaces.push_back(Content::Soup(std::vector{shelf("wall")}));
    std::vector<glm::vec3> controlPoints;
    for (int i = 0; i < 9; ++i) {
        // The patch spans x from -32 to 0 and y from 0 to 32 at height 2, so SQUARE covers 16 by
        // 16 of it.
        controlPoints.emplace_back(-16 * (2 - i % 3), 16 * (i / 3), 2);
    }
    world.main.surfaces.push_back(Content::Patch("wall", 3, controlPoints));
    LoadWorld(world);

    // Surfaces do not shade one another: the floor counts in full although the patch lies over it.
    // The "clean" shelf adds nothing.
    EXPECT_NEAR(MarkedArea(), 32 * 32 + 16 * 16, 1) << "the floor and the patch";
    Set("r_noMarksOnTrisurfs", "0");
    EXPECT_NEAR(MarkedArea(), 32 * 32 + 16 * 16 + 16 * 32, 1) << "and the soup";
}

TEST_F(Marks, KeepWithinTheirBuffers)
{
    Start();
    EXPECT_EQ(Query(), 0) << "no world";
    LoadWorld(Room());
    ASSERT_GE(Query(), 2);
    const int firstSize = fragments[0].numPoints;
    EXPECT_EQ(Query(0), 0);
    EXPECT_EQ(Query(4, 64, 0), 0);
    EXPECT_EQ(Query(4, 64, 1), 1);
    // Room for the first fragment and two points more. Another polygon needs at least three, so it
    // must be left out whole.
    EXPECT_EQ(Query(4, firstSize + 2), 1);
}

// Looks straight down at a floor and projects a stain on it that is red at negative x and blue at
// positive x.
class Decals : public SceneTest {
protected:
    Decals()
    {
        const auto halves = [](int x, int) { return x < 8 ? RED : BLUE; };
        AddFiles({{"halves.tga", Picture::Paint(16, 16, halves).Tga()}});
        AddScript(R"(stain { polygonOffset
                             { clampMap halves
                               rgbGen vertex } })");
        LoadWorld(Room());
        DrawAt(5000);
    }

    // Lifetimes run against camera.time, so a test ages its decals by drawing at later times.
    // Decals are projected in the callback, as part of the scene.
    Picture DrawAt(int time, const std::function<void()>& project = {})
    {
        camera.time = time;
        return DrawScene(camera, project);
    }

    void Stain(std::span<const glm::vec3> points, int lifeTime = 1000, int fadeTime = 500)
    {
        re.RE_ProjectDecal(Material("stain"), static_cast<int>(points.size()), points.data(), {0, 0, -1, 16},
                           Color::White, lifeTime, fadeTime);
    }

    // The lit floor is a grey of 126, and from this camera it fills the picture, so whatever
    // differs by more than 3 is stain.
    static int CountStained(const Picture& picture) { return WIDTH * HEIGHT - picture.Count({126, 126, 126}, 3); }

    // From here a unit of the floor is two pixels wide.
    refdef_t camera = Camera({0, 0, 80}, -UP);
};

TEST_F(Decals, CoverTheirAreaThenFadeAndGo)
{
    const Picture fresh = DrawAt(5000, [&] { Stain(SQUARE); });
    // 32 units at two pixels each make 64 pixels a side.
    EXPECT_NEAR(CountStained(fresh), 64 * 64, 130);
    EXPECT_THAT(Seen(fresh, camera, {-8, 0, 0}), IsNear(RED));
    EXPECT_THAT(Seen(fresh, camera, {8, 0, 0}), IsNear(BLUE));

    // The stain fades from 5500 to 6000. At 5750 half of that is left, so the drawings there take
    // red from 255 to 127 and then to 63. A drawing shows what the one before it left, hence the
    // 63 in the first at 6000 and no stain until the second.
    EXPECT_EQ(DrawAt(5750).CountDifferences(fresh), 0) << "the fade shows a frame later";
    EXPECT_THAT(Seen(DrawAt(5750), camera, {-8, 0, 0}), IsNear({127, 0, 0}));
    EXPECT_THAT(Seen(DrawAt(6000), camera, {-8, 0, 0}), IsNear({63, 0, 0}));
    EXPECT_EQ(CountStained(DrawAt(6000)), 0);
}

TEST_F(Decals, CoverEachSurfaceThatIsDrawnAsPartOfAnother)
{
    Content::World world = Room();
    for (const float x : {-32.0f, 0.0f}) {
        world.main.surfaces.push_back(Content::Panel("wall", {x, 32, 4}, {32, 0, 0}, {0, -64, 0}));
    }
    LoadWorld(world);
    std::set<const bspSurface_t*> drawnAs;
    for (size_t i = 0; i < tr.world->markSurfaces.size(); ++i) {
        // Index i gives a leaf's own surface in markSurfaces and the one drawn for it in
        // viewLeafSurfaces. The shelves are the surfaces whose bounds are flat at z 4.
        if (const BoundedSurface* own = AsBoundedSurface(*tr.world->markSurfaces[i]->data);
            own && own->bounds[0].z == 4 && own->bounds[1].z == 4) {
            drawnAs.insert(tr.world->viewLeafSurfaces[i]);
        }
    }
    ASSERT_EQ(drawnAs.size(), 1u) << "the shelves are drawn as one";
    ASSERT_EQ((*drawnAs.begin())->data->surfaceType, SF_VBO_MESH);

    const Picture picture = DrawAt(5000, [&] { Stain(SQUARE); });
    // The two halves of the stain lie on different shelves, so both must take the decal although
    // one mesh draws them.
    EXPECT_THAT(Seen(picture, camera, {-8, 0, 4}), IsNear(RED));
    EXPECT_THAT(Seen(picture, camera, {8, 0, 4}), IsNear(BLUE));
}

TEST_F(Decals, ComeAsTrianglesAndCubesAndAreCleared)
{
    EXPECT_NEAR(CountStained(DrawAt(5000, [&] { Stain(std::span(SQUARE).first(3)); })), 64 * 64 / 2, 130);
    re.RE_ClearDecals();
    EXPECT_EQ(CountStained(DrawAt(5000)), 0);

    // A single point becomes a cube that reaches the projection's 16 units to each side, which is
    // 64 pixels across.
    const Picture cube = DrawAt(5000, [&] { Stain(std::array{glm::vec3(0)}); });
    EXPECT_NEAR(CountStained(cube), 64 * 64, 130);
    EXPECT_THAT(Seen(cube, camera, {-8, 0, 0}), IsNear(RED));
    re.RE_ClearDecals();

    // Two points make no polygon, a lifetime of 0 leaves nothing to show, and a triangle with two
    // equal corners has no plane.
    const Picture refused = DrawAt(5000, [&] {
        Stain(std::span(SQUARE).first(2));
        Stain(SQUARE, 0);
        Stain(std::array{SQUARE[0], SQUARE[0], SQUARE[1]});
    });
    EXPECT_EQ(CountStained(refused), 0);
    EXPECT_THAT(log.Take(), testing::HasSubstr("Invalid number of decal points (2)"));
}

TEST_F(Decals, ReplaceTheOldestWhenTheWorldIsFull)
{
    const glm::vec3 elsewhere(40, 0, 0);
    // The oldest decal, and with 900 ms also the first to expire. It lies clear of SQUARE, so its
    // red half can be looked at alone.
    DrawAt(5000, [&] { Stain(std::array{elsewhere}, 900); });
    const auto addMany = [&] {
        for (int i = 0; i < 40; ++i) {
            Stain(SQUARE);
        }
    };
    EXPECT_THAT(Seen(DrawAt(5000, addMany), camera, elsewhere - EAST * 8.0f), IsNear(RED));
    // The time stays at 5000, so nothing expires. After 16 * 40 more stains the area of SQUARE
    // alone is left, so the old decal had to give way.
    for (int frame = 0; frame < 16; ++frame) {
        DrawAt(5000, addMany);
    }
    EXPECT_NEAR(CountStained(DrawAt(5000)), 64 * 64, 130);
}

} // namespace
