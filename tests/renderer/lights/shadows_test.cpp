// Shadow maps, against the shadows that rays give.
#include "renderer/lights/light_test.h"

using namespace Support;

namespace {

// Draws the hall with shadows and again without them, and compares the loss of light on the floor
// with what a straight line from the floor to the light says. A LightKind supplies the map keys of
// a light, ExpectStaticShadow loads a world with it, and ExpectPillarShadow does the comparison
// for the view that the camera has. The fixture asks for forward lights and one shadow technique,
// which tests may override before they load a world. Pictures that need another cvar value for one
// frame go through DrawWith, which puts the normal value back.
constexpr glm::vec3 LAMP(-110, 50, 170);
// Its length is 1.05 rather than 1, so code that uses it relies on ratios or on a generous reach,
// not on exact distances.
constexpr glm::vec3 TOWARDS_SUN(0.45f, 0.3f, 0.9f); // in a world whose sky does not say

struct LightKind {
    const char* name;
    Content::Entity keys;
    // A sun has a direction but no place, so the checks trace towards TOWARDS_SUN instead of LAMP,
    // and the hall gets an open sky.
    bool isSun = false;
};

const LightKind OMNI{"omni", {{"light", "500"}, {"light_scale", "1"}}};
// At the floor, 170 below the lamp, the light reaches 900 * 170 / 340 = 450 units to each side,
// which covers the points that are sampled.
const LightKind SPOT{"projective",
                     {{"light_target", "0 0 -340"}, {"light_right", "0 -900 0"}, {"light_up", "900 0 0"}}};
// The flipped sign of light_right turns the projection into its mirror image, which reverses the
// winding of what is drawn with it.
const LightKind MIRRORED_SPOT{"mirrored projective",
                              {{"light_target", "0 0 -340"}, {"light_right", "0 900 0"}, {"light_up", "900 0 0"}}};
const LightKind SUN{"directional", {{"parallel", "1"}, {"light", "500"}, {"light_scale", "0.5"}}, true};

// Tells whether the segment passes through the box. For each axis, a and b are the fractions of
// the way at which it meets the two planes; it is inside between the last entry and the first
// exit, limited to 0 and 1. From x = -100 to x = 100 through the pillar, that is 0.4 to 0.6.
// Touching at one point does not count.
bool Crosses(const Content::Box& box, glm::vec3 from, glm::vec3 to)
{
    const glm::vec3 a = (box.mins - from) / (to - from);
    const glm::vec3 b = (box.maxs - from) / (to - from);
    const glm::vec3 enter = glm::min(a, b);
    const glm::vec3 leave = glm::max(a, b);
    return std::max({enter.x, enter.y, enter.z, 0.0f}) < std::min({leave.x, leave.y, leave.z, 1.0f});
}

// A negative margin shrinks the box: the pillar's x range of -20 to 20 becomes -28 to 28 with 8,
// and -12 to 12 with -8.
Content::Box Grown(const Content::Box& box, float margin)
{
    return {box.mins - margin, box.maxs + margin};
}

class Shadows : public LightTest {
protected:
    Shadows()
    {
        AddScript("heaven { skyParms - 512 - \n }");
        Set("r_dynamicLight", "-1");
        Set("r_staticLight", "1");
        Set("cg_shadows", "3");
    }

    // Does not read the old value, so the caller has to pass the one that is in force as
    // normalValue, or later pictures are drawn with a different setting.
    Picture DrawWith(const std::string& cvar, const std::string& value, const std::string& normalValue,
                     const std::function<void()>& add = {})
    {
        Set(cvar, value);
        const Picture picture = DrawScene(camera, add);
        Set(cvar, normalValue);
        return picture;
    }

    // A bias this high leaves the lights without shadow maps, so the twin has the same lights and
    // differs in shadows alone.
    Picture DrawUnshadowed(const std::function<void()>& add = {}) { return DrawWith("r_shadowLodBias", "9", "0", add); }

    // Floor points well behind the pillar lose the light, and those well clear of it keep all of it.
    void ExpectPillarShadow(const LightKind& kind, const std::function<void()>& add = {})
    {
        constexpr float MARGIN = 8;
        const Picture shadowed = DrawScene(camera, add);
        const Picture twin = DrawUnshadowed(add);
        int numHidden = 0;
        int numLeaks = 0;
        int numStains = 0;
        // The odd half keeps the points off the whole coordinates of lamp and camera, so no
        // component of a ray is zero and Crosses does not divide by zero.
        for (glm::vec3 point(-150.5f, 0, 0); point.x < 150; point.x += 5) {
            for (point.y = -150.5f; point.y < 150; point.y += 5) {
                // For the sun, 200 times the direction ends 180 above the floor, well over the
                // pillar's top at 80.
                const glm::vec3 light = kind.isSun ? point + 200.0f * TOWARDS_SUN : LAMP;
                if (kind.isSun && InShadowOfAWall(point, MARGIN)) {
                    continue;
                }
                const int loss = Brightness(twin, point) - Brightness(shadowed, point);
                // Here the camera sees the pillar, or nearly so, instead of the floor, and the
                // pixel says nothing about the shadow.
                if (Crosses(Grown(PILLAR, MARGIN), point, camera.viewOrigin)) {
                    continue;
                }
                // Points that meet the grown pillar but miss the shrunken one lie near the
                // shadow's edge, and are not judged, as filters and map resolution blur it.
                if (Crosses(Grown(PILLAR, -MARGIN), point, light)) {
                    ++numHidden;
                    numLeaks += loss < 15;
                } else if (!Crosses(Grown(PILLAR, MARGIN), point, light)) {
                    numStains += loss > 6;
                }
            }
        }
        // Without enough hidden points, the count of leaks would be zero for want of anything to
        // test.
        EXPECT_GT(numHidden, 5) << kind.name;
        EXPECT_EQ(numLeaks, 0) << kind.name;
        EXPECT_EQ(numStains, 0) << kind.name;
    }

    // The sun comes in from above, where the yard is open.
    static bool InShadowOfAWall(glm::vec3 point, float margin)
    {
        // Follows the ray up to the height of the ceiling; if it has left the hall by then, a wall
        // is in the way. From (-100, -100, 0) it gets to about (60, 7, 320), in the open, but from
        // (200, 0, 0) it gets to x = 360, beyond the wall at 256.
        const glm::vec3 atTop = point + (HALL.maxs.z - point.z) / TOWARDS_SUN.z * TOWARDS_SUN;
        return std::max(std::abs(atTop.x), std::abs(atTop.y)) > HALL.maxs.x - margin;
    }

    void ExpectStaticShadow(const LightKind& kind)
    {
        LoadWorld(HallWithPillar({StaticLight(LAMP, kind.keys)}, kind.isSun ? "heaven" : "ceiling"));
        ExpectPillarShadow(kind);
    }

    // The pixels that have lost some of the light but not all.
    int CountHalfShadow(const LightKind& kind)
    {
        // Callers change filters between counts, and a fresh start makes each count begin with the
        // new settings.
        Restart();
        LoadWorld(HallWithPillar({StaticLight(LAMP, kind.keys)}));
        const Picture shadowed = DrawScene(camera);
        const Picture lit = DrawUnshadowed();
        const Picture dark = DrawWith("r_staticLight", "0", "1");
        int count = 0;
        for (size_t i = 0; i < shadowed.pixels.size(); ++i) {
            // A fully lit pixel matches the unshadowed picture and a fully shadowed one matches
            // the dark picture, so what differs from both is the soft edge.
            count +=
                Difference(shadowed.pixels[i], lit.pixels[i]) > 4 && Difference(shadowed.pixels[i], dark.pixels[i]) > 4;
        }
        return count;
    }
};

class ShadowTechniques : public Shadows, public testing::WithParamInterface<int> {};

TEST_P(ShadowTechniques, EveryKindOfLightCastsThePillarsShadow)
{
    Set("cg_shadows", std::to_string(GetParam()));
    for (const LightKind& kind : {OMNI, SPOT, SUN}) {
        ExpectStaticShadow(kind);
    }
    LoadWorld(HallWithPillar());
    // The kind is used here for its name and for not being a sun; the light itself is added to the
    // scene at LAMP, where the rays end.
    ExpectPillarShadow({"dynamic", {}}, [&] { AddLight(LAMP, 500); });
}

// The end of the range is excluded, so cg_shadows takes the values 2 to 6.
INSTANTIATE_TEST_SUITE_P(All, ShadowTechniques, testing::Range(2, 7));

TEST_F(Shadows, DoNotDependOnMeshesOrOnAProjectionsHandedness)
{
    ExpectStaticShadow(MIRRORED_SPOT);
    Set("r_vboShadows", "0");
    for (const LightKind& kind : {OMNI, SPOT, SUN}) {
        ExpectStaticShadow(kind);
    }
}

// Whichever of them is drawn first or last, and although one of them casts no shadow at all.
TEST_F(Shadows, DoNotDependOnTheOrderOfMaterials)
{
    AddScript("no_caster { { diffuseMap $whiteimage \n } }\n"
              "caster { { specularMap $blackimage \n diffuseMap $whiteimage \n } }");
    for (const auto& [floor, pillar] : {std::pair{"no_caster", "caster"}, {"caster", "wall"}, {"floor", "caster"}}) {
        Content::World world = Hall({StaticLight(LAMP, OMNI.keys)}, floor);
        Content::AddBlock(world.main, pillar, PILLAR);
        LoadWorld(world);
        // The floor's material serves as the name in failure messages.
        ExpectPillarShadow({floor, {}});
    }
}

TEST_F(Shadows, TheSunWorksWithAnyNumberOfSplitsAndWithPostProcessedMaps)
{
    camera = Camera({-200, -90, 150}, {1, 0.4f, -0.7f});
    camera.fovX = camera.fovY = 120;
    Set("cg_shadows", "6");
    Set("r_evsmPostProcess", "1");
    for (const char* splits : {"0", "4"}) {
        Set("r_parallelShadowSplits", splits);
        Restart();
        ExpectStaticShadow(SUN);
    }
    EXPECT_GT(DrawWith("r_showShadowMaps", "1", "0").CountDifferences(DrawScene(camera)), 20000);
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("R_CheckFBO")));
}

TEST_F(Shadows, TheSunLightsAYardButNotAHallUnderItsRoof)
{
    const glm::vec3 inTheOpen(-100, -100, 0);
    // Guards the hand-picked point: if the sun's direction or the hall changed so that a wall
    // shaded it, the comparisons below would mean nothing.
    ASSERT_FALSE(InShadowOfAWall(inTheOpen, 8));
    for (const char* meshes : {"1", "0"}) {
        Set("r_vboShadows", meshes);
        for (const char* ceiling : {"heaven", "ceiling"}) {
            SCOPED_TRACE(testing::Message() << "ceiling " << ceiling << ", r_vboShadows " << meshes);
            LoadWorld(Hall({StaticLight(LAMP, SUN.keys)}, "floor", ceiling));
            const Picture sunny = DrawScene(camera);
            const Picture dark = DrawWith("r_staticLight", "0", "1");
            if (ceiling == std::string("heaven")) {
                EXPECT_GT(Brightness(sunny, inTheOpen), Brightness(dark, inTheOpen) + 30);
                EXPECT_LT(Brightness(sunny, {200, 0, 0}), Brightness(sunny, inTheOpen) - 30) << "by the east wall";
            } else {
                // Right at the foot of a wall, the depth of a shadow map cannot tell the wall from the floor.
                int numLit = 0;
                // The grid stays at least 16 units away from the walls for that reason.
                for (glm::vec3 point(-200, 0, 0); point.x <= 200; point.x += 20) {
                    for (point.y = -240; point.y <= 240; point.y += 20) {
                        numLit += Brightness(sunny, point) > Brightness(dark, point) + 2;
                    }
                }
                EXPECT_EQ(numLit, 0);
            }
        }
    }
}

TEST_F(Shadows, SoftShadowsWidenTheEdge)
{
    Set("r_shadowBlur", "4");
    const int hard = CountHalfShadow(OMNI);
    for (const char* filter : {"3", "6"}) {
        Set("r_softShadows", filter);
        EXPECT_GT(CountHalfShadow(OMNI), hard + 200) << filter;
    }

    // The earlier filter is switched off and the SPOT counted anew, so that the gain below comes
    // from r_softShadowsPP alone.
    Set("r_softShadows", "0");
    Set("cg_shadows", "5");
    Set("r_shadowMapSizeUltra", "256");
    const int unblurred = CountHalfShadow(SPOT);
    Set("r_softShadowsPP", "1");
    EXPECT_GT(CountHalfShadow(SPOT), unblurred + 200);
}

TEST_F(Shadows, AnAnimatedModelCastsAShadowOfItsOwnSize)
{
    AddBallFile();
    LoadWorld(Hall());
    refEntity_t ball = Ball({-60, 0, 100});
    const auto add = [&] {
        re.RE_AddRefEntityToScene(&ball);
        // The line from the light through the ball's centre meets the floor at (0, 0, 0), so the
        // shadow there reaches 32 units to each side: 27 is within it, 38 is not.
        AddLight({-120, 0, 200}, 500);
    };

    // Halfway to the floor, it throws a shadow twice as wide as itself.
    for (const auto& [frame, backLerp] : {std::pair{0, 0.0f}, {1, 0.5f}}) {
        ball.frame = frame;
        ball.backLerp = backLerp;
        const Picture shadowed = DrawScene(camera, add);
        const Picture twin = DrawUnshadowed(add);
        for (const float y : {-38, -27, 0, 27, 38}) {
            const int loss = Brightness(twin, {0, y, 0}) - Brightness(shadowed, {0, y, 0});
            EXPECT_EQ(loss > 15, std::abs(y) < 32) << y;
        }
    }
    ball.renderFlags = RF_NOSHADOW;
    EXPECT_EQ(DrawScene(camera, add).CountDifferences(DrawUnshadowed(add)), 0);
}

TEST_F(Shadows, AnInverseLightDarkensOnlyTheShadowOfItsEntities)
{
    AddBallFile();
    LoadWorld(Hall());
    const refEntity_t caster = Ball({-60, 0, 100});
    const refEntity_t bystander = Ball({-60, 40, 100});
    const auto draw = [&](bool withLight, bool withCaster) {
        return DrawScene(camera, [&] {
            re.RE_AddRefEntityToScene(&bystander);
            // The restricted light applies to the entities added after it, up to the next light.
            // The bystander comes before it and so is no caster of its.
            AddLight({-120, 0, 200}, withLight ? 500 : 0, glm::vec3(1), REF_INVERSE_DLIGHT | REF_RESTRICT_DLIGHT);
            if (withCaster) {
                re.RE_AddRefEntityToScene(&caster);
            }
            // Closes the range of the light above; it has no radius, so it adds nothing of its
            // own.
            AddLight({}, 0);
        });
    };
    const Picture plain = draw(false, true);
    const Picture shadowed = draw(true, true);
    EXPECT_LT(Brightness(shadowed, {0, 0, 0}), Brightness(plain, {0, 0, 0}) - 10);
    // The point at 60 is where the bystander's shadow would fall, as it would be centred on y = 80
    // with a radius of 32. The point at -50 is open floor.
    for (const float y : {-50, 60}) {
        EXPECT_EQ(Brightness(shadowed, {0, y, 0}), Brightness(plain, {0, y, 0})) << y;
    }
    EXPECT_EQ(draw(true, false).CountDifferences(draw(false, false)), 0) << "an empty range";
}

} // namespace
