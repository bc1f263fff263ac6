// Culling on the map "proving": it must save work and change no pixel.
#include "filesystem/game_paks.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_world/world.h"
#include "support/drop.h"
#include "support/scene_test.h"

namespace {

using Support::Picture;

// Each view is drawn twice, with and without culling, and the pictures, surface counts and far
// planes are compared. The numbers come from the renderer's global state, which the next scene
// overwrites, so they must be read before anything else is drawn. Other tests move between places
// on the map to check which marks are kept, or ask directly which points see each other.
constexpr glm::vec3 IN_COURTYARD(-400, -96, 50);
constexpr glm::vec3 IN_HALL(380, 120, 50);
constexpr glm::vec3 IN_VAULT(1200, 20, 70);
constexpr glm::vec3 ABOVE_MAP(500, -700, 700);

class CullingTest : public Support::SceneTest {
protected:
    CullingTest()
    {
        fs.AddBuiltPaks();
        EXPECT_TRUE(FS_LoadPak("map-proving"));
        LoadMap("proving");
    }

    // Of the scene that was drawn last.
    static int SurfaceCount() { return tr.viewParms.numDrawSurfs; }

    int SurfacesSeen(const refdef_t& camera)
    {
        DrawScene(camera);
        return SurfaceCount();
    }

    // Both variables switch culling off, so the values are inverted, and the two are set together
    // so that neither kind of culling stays active alone.
    void SetCulling(bool on)
    {
        Set("r_nocull", on ? "0" : "1");
        Set("r_novis", on ? "0" : "1");
    }
};

TEST_F(CullingTest, ChangesNoPixel)
{
    const refdef_t cameras[] = {
        Camera(IN_COURTYARD, {1, 0.3f, 0.15f}),
        Camera({-96, 160, 50}, {-1, -0.8f, 0.1f}),
        Camera(IN_HALL, {1, -0.3f, 0}),
        Camera(IN_VAULT, {1, -0.3f, -0.2f}),
        Camera({1480, 20, 100}, {-1, 0.5f, -0.3f}),
        Camera(ABOVE_MAP, {0.5f, 1, -1}),
    };

    // The far plane follows what is seen, so culling moves it; that must not show either.
    int farPlanesMoved = 0;
    for (const refdef_t& camera : cameras) {
        // From outside, the sky's faces that culling removes would widen the part of the sky that is drawn.
        Set("r_fastsky", camera.viewOrigin == ABOVE_MAP ? "1" : "0");
        SetCulling(true);
        // The culled view comes first, and its count and far plane are copied, because the second
        // drawing replaces both in tr.viewParms.
        const Picture culled = DrawScene(camera);
        const int culledSurfaces = SurfaceCount();
        const float culledFar = tr.viewParms.zFar;
        SetCulling(false);

        SCOPED_TRACE(Content::ToText(camera.viewOrigin));
        // Two black pictures would be equal as well, so at least a tenth of the view must show
        // something.
        EXPECT_LT(culled.Count(Support::BLACK), WIDTH * HEIGHT * 9 / 10);
        EXPECT_EQ(DrawScene(camera).CountDifferences(culled, 0), 0);
        // SurfaceCount() now belongs to the view without culling, which the line above has drawn.
        EXPECT_LT(culledSurfaces, SurfaceCount());
        farPlanesMoved += tr.viewParms.zFar != culledFar;
    }
    EXPECT_GT(farPlanesMoved, 0);
}

TEST_F(CullingTest, ReusesTheMarksOfAClusterUntilTheAreasChange)
{
    Set("r_showcluster", "1");
    refdef_t hall = Camera(IN_HALL);
    const int withVault = SurfacesSeen(hall);
    DrawScene(Camera(IN_COURTYARD));
    // Emptying the log here leaves only what the return to the hall writes.
    log.Take();
    EXPECT_EQ(SurfacesSeen(hall), withVault);
    EXPECT_EQ(log.Take(), "found cluster:1  area:0  index:0\n");

    // The change must outlast a scene that marks nothing.
    hall.areaMask[0] = 1 << 1;
    refdef_t empty = hall;
    empty.width = 0;
    DrawScene(empty);
    EXPECT_LT(SurfacesSeen(hall), withVault);

    Set("r_lockpvs", "1");
    // The locked view still uses the marks made for the hall, so it finds fewer surfaces in the
    // vault than the unlocked one.
    const int locked = SurfacesSeen(Camera(IN_VAULT));
    Set("r_lockpvs", "0");
    EXPECT_LT(locked, SurfacesSeen(Camera(IN_VAULT)));
}

TEST_F(CullingTest, KeepsTheLeavesOfTheFirstFixedView)
{
    const Picture fixed = DrawScene(Camera(IN_COURTYARD, EAST, RDF_FIXED_LEAVES));
    ASSERT_GT(tr.world->numFixedLeaves, 0);
    EXPECT_EQ(DrawScene(Camera(IN_COURTYARD)).CountDifferences(fixed), 0);
    // The leaves were fixed in the courtyard, so the same flag in the vault shows less than a
    // normal view.
    EXPECT_LT(SurfacesSeen(Camera(IN_VAULT, EAST, RDF_FIXED_LEAVES)), SurfacesSeen(Camera(IN_VAULT)));
}

TEST_F(CullingTest, AnswersWhatAClusterSees)
{
    EXPECT_TRUE(re.R_inPVS(IN_COURTYARD, IN_HALL));
    EXPECT_FALSE(re.R_inPVS(IN_COURTYARD, IN_VAULT));
    // The vault is outside the courtyard's R_inPVS set but inside its R_inPVVS set, so the two
    // queries must not be swapped.
    EXPECT_TRUE(re.R_inPVVS(IN_COURTYARD, IN_VAULT));
    EXPECT_TRUE(re.R_inPVS(IN_COURTYARD, ABOVE_MAP));
    EXPECT_TRUE(re.R_inPVS(ABOVE_MAP, IN_VAULT));

    Restart(false);
    EXPECT_EQ(Support::DropMessage([&] { re.R_inPVS(IN_HALL, IN_HALL); }), "R_PointInLeaf: bad model");
}

} // namespace
