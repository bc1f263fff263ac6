// What the light-mapping program computes, and the tiles from which it takes its dynamic lights.
#include "bench.h"

#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_image/registry.h"

#include <glm/ext/matrix_transform.hpp>

namespace {

using glm::vec3;
using glm::vec4;
namespace Unit = TextureUnit::LightMapping;

// Texels store a normal's components moved from -1..1 to 0..1, so a half stands for zero and this
// is the normal (0, 0, 1).
const vec4 FLAT_NORMAL(0.5f, 0.5f, 1, 1);
const vec4 GREY(0.5f, 0.5f, 0.5f, 1);

vec4 Grey(float level)
{
    return {vec3(level), 1};
}

// A grey, matt surface in the plane z = 0, seen from above.
class LightTexts : public ProgramBench {
protected:
    void StartSurface()
    {
        Set("r_halfLambertLighting", "0");
        Set("r_wrapAroundLighting", "0");
        Set("r_ambientScale", "1");
        Set("r_specularScale", "1");
        Set("r_reliefMapping", "1");
        StartBench();
        BindMaterial();
    }

    void BindMaterial()
    {
        Bind2D(Unit::DIFFUSE_MAP, GREY);
        Bind2D(Unit::NORMAL_MAP, FLAT_NORMAL);
        Bind2D(Unit::MATERIAL_MAP, vec4(0));
        Bind2D(Unit::GLOW_MAP, vec4(0));
    }

    // Call this after flipping the program's switches and again after any later flip, as the tests
    // do. Uniforms not set here, such as the specular exponent, are given again afterwards on the
    // returned program.
    static GLShader_lightMapping& BindSurface()
    {
        GLShader_lightMapping& program = *gl_lightMappingShader;
        program.BindProgram(0);
        program.SetUniform_ModelViewProjectionMatrix(IDENTITY);
        program.SetUniform_TextureMatrix(IDENTITY);
        program.SetUniform_Color(ONES);
        program.SetUniform_AlphaTest(0);
        program.SetUniform_ViewOrigin({0, 0, 1000});
        return program;
    }

    // The direction must be a unit vector towards the light. It is stored like a normal: (0, 0.8,
    // 0.6) becomes (0.5, 0.9, 0.8). The switches are set here, so BindSurface has to follow.
    void UseLightMaps(const vec4& light, const vec3& direction)
    {
        gl_lightMappingShader->SetBspSurface(true);
        gl_lightMappingShader->SetLightMapping(true);
        gl_lightMappingShader->SetDeluxeMapping(true);
        Bind2D(Unit::LIGHT_MAP, light);
        Bind2D(Unit::DELUXE_MAP, vec4(0.5f * direction + 0.5f, 1));
    }
};

TEST_F(LightTexts, LightMapsKeepTheirBrightnessOnAFlatSurfaceAndShadeItsBumps)
{
    StartSurface();
    UseLightMaps(GREY, {0, 0.8f, 0.6f});
    BindSurface();
    // Material 0.5 times light 0.5. The slanting light, whose cosine on the flat normal is 0.6,
    // must not darken the surface, so the shading is relative to that cosine.
    EXPECT_THAT(Run().Center(), IsAbout(Grey(0.25f)));

    // Green below a half tilts the normal along the binormal: here straight at the light.
    Bind2D(Unit::NORMAL_MAP, vec4(0.5f, 0.1f, 0, 1));
    // The cosine rises from 0.6 to 1, which brightens the surface by 1 / 0.6.
    EXPECT_THAT(Run().Center(), IsAbout(Grey(0.25f / 0.6f)));

    // Without the deluxe map the bumps, still bound, no longer count: the light falls back to
    // 0.25, and the glow adds its 0.5 to red alone.
    Bind2D(Unit::GLOW_MAP, vec4(0.5f, 0, 0, 1));
    gl_lightMappingShader->SetDeluxeMapping(false);
    BindSurface();
    EXPECT_THAT(Run().Center(), IsAbout({0.75f, 0.25f, 0.25f, 1}));
}

TEST_F(LightTexts, TheGridLightsAModelInWorldSpace)
{
    StartSurface();
    // The alpha of 0.25 splits the colour 0.4 into 0.2 of ambient and 0.6 of directed light. The
    // direction below is straight up, with 128 as its zero, so turning the model by 60 degrees
    // leaves half of the directed part.
    Bind3D(Unit::LIGHT_MAP, vec4(0.4f, 0.4f, 0.4f, 0.25f));
    Bind3D(Unit::DELUXE_MAP, vec4(128, 128, 255, 0) / 255.0f);
    BindSurface().SetUniform_ModelMatrix(glm::rotate(IDENTITY, glm::radians(60.0f), vec3(1, 0, 0)));
    EXPECT_THAT(Run().Center(), IsAbout(Grey(0.5f * (0.2f + 0.6f * 0.5f))));
}

TEST_F(LightTexts, HighlightsFollowTheMaterialMap)
{
    StartSurface();
    UseLightMaps(ONES, {0.6f, 0, 0.8f});
    Bind2D(Unit::MATERIAL_MAP, vec4(1, 0, 0, 0.5f));
    BindSurface().SetUniform_SpecularExponent({12, 4});
    // The exponent is 12 * 0.5 + 4 = 10, with the 0.5 from the map's alpha. Halfway between the
    // light (0.6, 0, 0.8) and the eye (0, 0, 1) lies a vector whose cosine to the normal is
    // sqrt(0.9). The division by 0.8 is the same correction for slanting light as in the diffuse
    // part.
    const float highlight = std::pow(std::sqrt(0.9f), 10.0f) / 0.8f;
    EXPECT_THAT(Run().Center(), IsAbout({0.5f + highlight, 0.5f, 0.5f, 1}));

    // The eye's mirror direction is +z, the fifth face: black in the first map and white in the
    // second. An interpolation of 0.25 therefore scales the highlight by 0.25.
    BindCube(Unit::ENVIRONMENT_MAP0, {ONES, ONES, ONES, ONES, vec4(0), ONES});
    BindCube(Unit::ENVIRONMENT_MAP1, {vec4(0), vec4(0), vec4(0), vec4(0), ONES, vec4(0)});
    gl_lightMappingShader->SetReflectiveSpecular(true);
    BindSurface().SetUniform_SpecularExponent({12, 4});
    gl_lightMappingShader->SetUniform_EnvironmentInterpolation(0.25f);
    EXPECT_THAT(Run().Center(), IsAbout({0.5f + 0.25f * highlight, 0.5f, 0.5f, 1}));
}

TEST_F(LightTexts, PhysicalMaterialsAreMattWhenRoughAndMirrorWhenSmoothMetal)
{
    StartSurface();
    gl_lightMappingShader->SetPhysicalMapping(true);
    // With physical mapping, green is read as roughness and blue as metalness. The bounds are
    // loose except for the rough non-metal, which has to come out close to its plain diffuse grey.
    const auto brightness = [&](float roughness, float metalness, const vec3& lightDir) {
        UseLightMaps(ONES, lightDir);
        Bind2D(Unit::MATERIAL_MAP, vec4(1, roughness, metalness, 1));
        BindSurface();
        return Run().Center().r;
    };
    EXPECT_NEAR(brightness(1, 0, {0.6f, 0, 0.8f}), 0.5f, 0.03f);
    EXPECT_LT(brightness(0.2f, 1, {0.6f, 0, 0.8f}), 0.05f);
    // A highlight far above 1 can only be seen because the target keeps values beyond that range.
    EXPECT_GT(brightness(0.2f, 1, {0, 0, 1}), 5);
}

TEST_F(LightTexts, ReliefShowsWhatTheViewRayMeetsBelowTheSurface)
{
    StartSurface();
    UseLightMaps(ONES, {0, 0, 1});
    // The brightness of a texel is its own horizontal coordinate, so the colour drawn tells where
    // the texture was read.
    Bind2D(Unit::DIFFUSE_MAP, Texels(512, 1, [](int x, int) { return Grey(x / 512.0f); }));
    Bind2D(Unit::HEIGHT_MAP, vec4(0, 0.3f, 0, 0));
    gl_lightMappingShader->SetReliefMapping(true);
    GLShader_lightMapping& program = BindSurface();
    program.SetUniform_ViewOrigin({-1000, 0, 1000});
    program.SetUniform_ReliefDepthScale(0.5f);
    program.SetUniform_ReliefOffsetBias(0.1f);
    // The ray goes down at 45 degrees, so it moves sideways as far as it sinks. It meets the
    // relief at 1 - 0.3 - 0.1 = 0.6 of the full depth of 0.5, which shifts the coordinate from 0.5
    // to 0.8.
    EXPECT_THAT(Run().Center(), IsAbout(Grey(0.5f + 0.5f * 0.6f), 0.005f));
}

TEST_F(LightTexts, DepthTilesSummariseWhatIsNotSky)
{
    StartBench();
    Bind2D(0, Texels(WIDTH, HEIGHT, [](int x, int y) {
               return x >= 6 || y >= 16 ? ONES : DepthTexel(x % 2 ? 100 : x < 4 ? 200 : 300);
           }));
    gl_depthtile1Shader->BindProgram(0);
    gl_depthtile1Shader->SetUniform_zFar({0, 0, Z_FAR});
    const Texels first = Run(WIDTH / 4, HEIGHT / 4);
    const vec4 empty(99999, 99999, 99999, 0);
    // A texel holds the largest, smallest and mean distance and the deviation. This tile
    // alternates 200 and 100; the next one has sky in half of its columns, which must not enter
    // its mean of 300 and 100.
    EXPECT_THAT(first.At(0, 0), IsAbout({200, 100, 150, 50}, 0.1f));
    EXPECT_THAT(first.At(1, 3), IsAbout({300, 100, 200, 100}, 0.1f));
    EXPECT_EQ(first.At(2, 0), empty);

    Bind2D(0, first);
    gl_depthtile2Shader->BindProgram(0);
    const Texels second = Run(WIDTH / 16, HEIGHT / 16);
    // Means and deviations are averaged over the tiles that are not empty, with equal weight: (150
    // + 200) / 2 and (50 + 100) / 2. Weighting by pixels would give a mean of about 167.
    EXPECT_THAT(second.At(0, 0), IsAbout({300, 100, 175, 75}, 0.1f));
    EXPECT_EQ(second.At(0, 1), empty);
}

// The parameter is a cvar to switch off.
class TiledLights : public LightTexts, public testing::WithParamInterface<const char*> {
protected:
    // The order of the fields is the layout that the shader reads: three groups of four floats, 48
    // bytes in all. A default light is so far away that it reaches nothing.
    struct Light {
        vec3 center{0, 0, 1e6f};
        float radius = 1;
        vec3 color{1};
        float type = 0;
        vec3 direction{};
        float coneCosine = 0;
    };

    // The eye is at the origin, and the surface fills its view with one unit per pixel.
    static constexpr float DISTANCE = 160;
    static constexpr int COLUMNS = WIDTH / LIGHT_TILE_SIDE;
    static constexpr int ROWS = HEIGHT / LIGHT_TILE_SIDE;

    // The centre of a pixel, in world space: the one at (WIDTH / 2, HEIGHT / 2) gives (0.5, 0.5,
    // -160).
    static vec3 PointAt(int x, int y) { return {x + 0.5f - WIDTH / 2, y + 0.5f - HEIGHT / 2, -DISTANCE}; }

    void FeedLights(u_Lights& block, int unit, std::vector<Light> lights)
    {
        // Padding to 1024 lights keeps both uploads within the vector: 1024 * 48 bytes are just
        // the 64 * 48 texels of four floats that the texture takes, three texels to a light.
        lights.resize(1024);
        if (glConfig2.uniformBuffers) {
            GLuint buffer = 0;
            glGenBuffers(1, &buffer);
            glBindBuffer(GL_UNIFORM_BUFFER, buffer);
            glBufferData(GL_UNIFORM_BUFFER, std::span(lights).size_bytes(), lights.data(), GL_STATIC_DRAW);
            block.SetBuffer(buffer);
        } else {
            NewTexture(unit, GL_TEXTURE_2D);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 64, 48, 0, GL_RGBA, GL_FLOAT, lights.data());
        }
    }

    // A quad gives each texel the same two attributes as the renderer's grid of points does.
    void BuildTiles(const std::vector<Light>& lights)
    {
        const GLuint tiles = NewTexture(Unit::LIGHT_TILES, GL_TEXTURE_3D);
        // An integer texture demands an integer pixel format even when no data is passed;
        // otherwise GL rejects the call.
        const bool integer = glConfig2.integerTextures;
        glTexImage3D(GL_TEXTURE_3D, 0, integer ? GL_RGBA32UI : GL_RGBA8, COLUMNS, ROWS, LIGHT_TILE_LAYERS, 0,
                     integer ? GL_RGBA_INTEGER : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        Bind2D(TextureUnit::LightTile::DEPTH_MAP, vec4(DISTANCE));
        SetAttribute(ATTRIB_SLOT_TEXCOORD, Square(1));

        GLShader_lighttile& program = *gl_lighttileShader;
        program.BindProgram(0);
        program.SetUniform_ModelMatrix(IDENTITY);
        program.SetUniform_numLights(static_cast<int>(lights.size()));
        // Half the size of the view at the given distance, which makes one unit there as large as
        // a pixel.
        program.SetUniform_zFar({WIDTH / 2, HEIGHT / 2, DISTANCE});
        FeedLights(program, TextureUnit::LightTile::LIGHTS, lights);

        // One pixel for each tile. A layer holds only part of the lights' list, so the draw is
        // repeated with every layer attached in turn.
        glViewport(0, 0, COLUMNS, ROWS);
        for (int layer = 0; layer < LIGHT_TILE_LAYERS; layer++) {
            glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, tiles, 0, layer);
            program.SetUniform_lightLayer(layer);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
    }

    Texels LightSurface(const std::vector<Light>& lights)
    {
        BuildTiles(lights);
        // The material is bound after the tiles are built, since that step binds textures to units
        // of its own program. The black light grid leaves the dynamic lights alone to show.
        BindMaterial();
        Bind3D(Unit::LIGHT_MAP, vec4(0));
        Bind3D(Unit::DELUXE_MAP, vec4(0));
        GLShader_lightMapping& program = BindSurface();
        program.SetUniform_ModelMatrix(
            glm::scale(glm::translate(IDENTITY, vec3(0, 0, -DISTANCE)), vec3(WIDTH / 2, HEIGHT / 2, 1)));
        program.SetUniform_numLights(static_cast<int>(lights.size()));
        FeedLights(program, Unit::LIGHTS, lights);
        return Run();
    }
};

TEST_P(TiledLights, ReachTheirTilesAndNoOthers)
{
    Set(GetParam(), "0");
    StartSurface();

    // At an eighth of its radius a light is attenuated to a quarter.
    const vec3 above(0, 0, 2);
    // The unset lights reach nothing, so the few that matter are spread over the whole range of
    // indices. Numbers 0 and 998 share a place and must add up to yellow.
    std::vector<Light> lights(1000);
    lights[0] = {PointAt(40, 40) + above, 16, {4, 0, 0}};
    lights[998] = {PointAt(40, 40) + above, 16, {0, 4, 0}};
    // The direction is deliberately not of unit length. Four pixels aside and 2 below the light, a
    // point is atan(4 / 2) = 63 degrees off the axis, just outside the cone.
    lights[437] = {PointAt(280, 200) + above, 16, {0, 0, 4}, 1, {0, 0, -50}, std::cos(glm::radians(60.0f))};
    // At 40 above the surface, even twice its radius leaves this light 8 short of it.
    lights[5] = {PointAt(280, 40) + 20.0f * above, 16, vec3(4)};
    // Sixteen neighbouring indices in one tile: 16 * 0.25, attenuated to a quarter, on a material
    // of 0.5 gives 0.5.
    for (int i = 100; i < 116; i++) {
        lights[i] = {PointAt(160, 120) + above, 16, vec3(0.25f)};
    }

    const Texels lit = LightSurface(lights);
    EXPECT_THAT(lit.At(40, 40), IsAbout({0.5f, 0.5f, 0, 1}));
    // This pixel is 30 away, nearly twice the radius, and still lit, so tiles must not be culled
    // by the bare radius.
    EXPECT_GT(lit.At(70, 40).r, 0);
    EXPECT_EQ(lit.At(100, 40), Grey(0));
    EXPECT_EQ(lit.At(40, 100), Grey(0));
    EXPECT_THAT(lit.At(280, 200), IsAbout({0, 0, 0.5f, 1}));
    EXPECT_EQ(lit.At(284, 200), Grey(0)) << "outside the cone";
    EXPECT_EQ(lit.At(280, 40), Grey(0)) << "in front of the tile's depth range";
    EXPECT_THAT(lit.At(160, 120), IsAbout(Grey(0.5f))) << "lists that fill an 8-bit texel";
}

// The last two values lead to the fallbacks in BuildTiles and FeedLights: byte tiles and lights in
// a texture.
INSTANTIATE_TEST_SUITE_P(Without, TiledLights,
                         testing::Values("r_showLightTiles", "r_ext_texture_integer", "r_arb_uniform_buffer_object"));

} // namespace
