// The colours of a world's lit surfaces, however their light and their geometry are stored.
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/shader.h"
#include "support/scene_test.h"

namespace {

using Support::IsNear;
using Support::Picture;
using Support::Pixel;

// The light is stored as (63, 32, 16) and shifted up by two bits; the texture halves its red.
constexpr glm::vec3 LIGHT(1, 0.5f, 0.25f);
// Red 63 shifted by two bits is 252, and 252 * 128 / 255 gives the 126 of LIT. Green and blue are
// 32 * 4 = 128 and 16 * 4 = 64, which the texture's 255 leaves as they are.
constexpr Pixel TEXTURE{128, 255, 255};
constexpr Pixel LIT{126, 128, 64};

constexpr glm::vec3 ON_PANEL(200, 0, 64);

// Each test puts a panel into a lit room, stores the light in some way and compares the colour at
// the panel's middle. Files and scripts must be added before the world that uses them is loaded.
class LitWorldTest : public Support::SceneTest {
protected:
    LitWorldTest() { AddFiles({{"tinted.tga", Picture::Filled(4, 4, TEXTURE).Tga()}}); }

    // The corner and the two edges of -64 make the panel span y from 32 to -32 and z from 96 to
    // 32. Its middle is therefore (x, 0, 64), which is ON_PANEL for the default x.
    static Content::Surface Panel(const std::string& material, float x = ON_PANEL.x)
    {
        return Content::Panel(material, {x, 32, 96}, {0, -64, 0}, {0, 0, -64});
    }

    static Content::World RoomWithPanel(const std::string& material = "tinted")
    {
        Content::World world = Room(LIGHT);
        world.main.surfaces.push_back(Panel(material));
        return world;
    }

    Pixel PanelColor() { return Seen(DrawScene(Camera()), Camera(), ON_PANEL); }
};

TEST_F(LitWorldTest, ShowsTheLightMapWhereverTheGeometryLies)
{
    Content::World world = RoomWithPanel();
    world.main.surfaces.push_back(Content::Cylinder("tinted", {150, 80, 0}, 20, 128));
    LoadWorld(world);
    const Picture merged = DrawScene(Camera());
    EXPECT_THAT(Seen(merged, Camera(), ON_PANEL), IsNear(LIT));
    EXPECT_THAT(Seen(merged, Camera(), {150, 80, 64}), IsNear(LIT));
    // This point is on the floor, whose material does not halve red, so the plain light of 252
    // shows.
    EXPECT_THAT(Seen(merged, Camera(), {100, 0, 0}), IsNear({252, 128, 64}));

    Set("r_mergeLeafSurfaces", "0");
    Set("r_smp", "1");
    // The world is loaded again after the restart, so that its surfaces are built with merging
    // off.
    Restart();
    LoadWorld(world);
    EXPECT_EQ(DrawScene(Camera()).CountDifferences(merged), 0) << "unmerged";

    // These two are changed without loading the world again, so the same loaded surfaces must look
    // alike on the other path.
    Set("r_vboFaces", "0");
    Set("r_vboCurves", "0");
    EXPECT_EQ(DrawScene(Camera()).CountDifferences(merged), 0) << "streamed";
}

TEST_F(LitWorldTest, ShowsTheSameWithLightMapFiles)
{
    Content::WorldLumps lumps = Content::Compile(RoomWithPanel());
    // The lump must hold exactly one light map, since the single file lm_0000 takes its place.
    ASSERT_EQ(lumps.lightmaps.size(), WorldFile::LIGHTMAP_BYTES);
    lumps.lightmaps.clear();
    // The file holds the same small values as the lump did, so they must be shifted up in the same
    // way to reach LIT.
    AddFiles({{"maps/" + MapName() + "/lm_0000.tga", Picture::Filled(8, 8, {63, 32, 16}).Tga()}});
    LoadWorld(lumps);
    EXPECT_THAT(PanelColor(), IsNear(LIT));

    Content::World world = RoomWithPanel();
    world.worldspawn.push_back({"hdrRGBE", "1"});
    lumps = Content::Compile(world);
    lumps.lightmaps.clear();
    // These floats are already at full scale: 252 is 63 * 4, so no further shift may be applied to
    // them.
    const float texel[] = {252, 128, 64};
    // The length is passed explicitly because the floats contain zero bytes, at which a plain C
    // string would end.
    const std::string floats(reinterpret_cast<const char*>(texel), sizeof(texel));
    AddFiles({{"maps/" + MapName() + "/lm_0000.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n" + floats}});
    LoadWorld(lumps);
    EXPECT_THAT(PanelColor(), IsNear(LIT));
}

TEST_F(LitWorldTest, CombinesStagesWithTheLight)
{
    AddFiles({{"glow.tga", Picture::Filled(4, 4, {0, 0, 100}).Tga()},
              {"clear.tga", Picture::Filled(4, 4, {0, 0, 0, 0}).Tga()}});
    AddScript(R"(
        glowing { { diffuseMap tinted
                    glowMap glow
                } }
        twoPass { { map $lightmap
                    rgbGen identity }
                  { map tinted
                    blendFunc filter } }
        added { { map glow
                  blendFunc add } }
        cutOut { { diffuseMap clear
                   alphaFunc GE128 } })");
    // The glow adds 100 to the lit blue, 64 + 100 = 164. The added panel has no texture of its
    // own, so the wall behind keeps its red of 252. The cut-out texture has alpha 0, which fails
    // GE128, so that wall shows unchanged.
    const std::pair<const char*, Pixel> cases[] = {
        {"glowing", {126, 128, 164}}, {"twoPass", LIT}, {"added", {252, 128, 164}}, {"cutOut", {252, 128, 64}}};

    for (const auto& [material, expected] : cases) {
        LoadWorld(RoomWithPanel(material));
        EXPECT_THAT(PanelColor(), IsNear(expected)) << material;
    }
}

TEST_F(LitWorldTest, TakesTheLightsDirectionFromTheDeluxeMap)
{
    // This normal map points straight out of the surface, so the result depends on the light's
    // direction alone.
    AddFiles({{"flat_n.tga", Picture::Filled(4, 4, {128, 128, 255}).Tga()}});
    AddScript(R"(
        bumpy { { diffuseMap tinted
                  normalMap flat_n
                } })");
    const auto panelColor = [&](Pixel direction) {
        Content::World world = RoomWithPanel("bumpy");
        world.worldspawn.push_back({"deluxeMapping", "1"});
        Content::WorldLumps lumps = Content::Compile(world);
        lumps.lightmaps.clear();
        const std::string folder = "maps/" + MapName() + "/";
        // The first file holds the light's colour and the second its direction, where 0 stands for
        // -1 and 255 for +1 on an axis. A red of 0 thus points west, to the side that the panel
        // faces.
        AddFiles({{folder + "lm_0000.tga", Picture::Filled(8, 8, {63, 32, 16}).Tga()},
                  {folder + "lm_0001.tga", Picture::Filled(8, 8, direction).Tga()}});
        LoadWorld(lumps);
        return PanelColor();
    };
    // The panel faces west, towards the camera.
    EXPECT_THAT(panelColor({0, 128, 128}), IsNear(LIT)) << "from the front";
    EXPECT_THAT(panelColor({255, 128, 128}), IsNear(Support::BLACK)) << "from behind";
}

TEST_F(LitWorldTest, TakesTheSunFromTheSkyMaterial)
{
    AddScript(R"(
        sunnySky { skyParms - 0 -
                   sunshader brightSun }
        brightSun { { map $whiteimage
                    } })");
    LoadWorld(RoomWithPanel());
    EXPECT_STREQ(tr.sunShader->name, "sun");

    // One surface with the sky material is enough to replace the default sun shader.
    LoadWorld(RoomWithPanel("sunnySky"));
    EXPECT_STREQ(tr.sunShader->name, "brightSun");
}

TEST_F(LitWorldTest, TakesTheLightFromTheGridWithoutLightMaps)
{
    Set("r_vertexLighting", "1");
    Set("r_deluxeMapping", "0");
    Content::WorldLumps lumps = Content::Compile(RoomWithPanel());
    // Every grid point gets a blue of 40, which is shifted up to 40 * 4 = 160. The light maps hold
    // orange light and the vertices are made white, so a purely blue panel can only come from the
    // grid.
    std::ranges::fill(lumps.lightGrid, WorldFile::LightGridPoint{{0, 0, 40}, {0, 0, 0}, 0, 0});
    for (drawVert_t& vertex : lumps.vertices) {
        vertex.color.fill(UINT8_MAX);
    }
    LoadWorld(lumps);
    EXPECT_THAT(PanelColor(), IsNear({0, 0, 160}, 4));
}

TEST_F(LitWorldTest, DrawsOnlyDepthWithoutPrecomputedLight)
{
    Set("r_precomputedLighting", "0");
    AddScript("flat { { map $whiteimage \n } }");
    LoadWorld(RoomWithPanel());
    // The white quad stands 20 units behind the panel and reaches past it. In the panel's middle
    // it must stay hidden, which shows that the panel still writes depth. At y = 50 the line of
    // sight passes the panel's plane at about y = 45, outside its edge at 32, and meets the quad.
    const Picture picture = DrawScene(Camera(), [&] { AddQuad("flat", {220, 0, 64}, 60); });
    EXPECT_THAT(Seen(picture, Camera(), ON_PANEL), IsNear(Support::BLACK));
    EXPECT_THAT(Seen(picture, Camera(), {220, 50, 64}), IsNear(Support::WHITE));
}

} // namespace
