// What the texts of the full-screen passes compute.
#include "bench.h"

namespace {

using glm::vec4;

class ScreenTexts : public ProgramBench {
protected:
    // One texel for each pixel of a full-size target.
    static Texels Window(const std::function<vec4(int x, int y)>& at) { return {WIDTH, HEIGHT, at}; }
};

TEST_F(ScreenTexts, BloomKeepsBrightPixelsAndBlursBinomially)
{
    StartBench();
    // Values of 0.7 are dropped, 0.855 is weighted by a half and 1 passes whole. At a quarter of
    // the size the steps at 100 and 200 fall between pixels 24 and 25, and 49 and 50.
    Bind2D(0, Window([](int x, int) { return vec4(x < 100 ? 0.7f : x < 200 ? 0.855f : 1); }));
    gl_contrastShader->BindProgram(0);
    gl_contrastShader->SetUniform_ModelViewProjectionMatrix(IDENTITY);
    const Texels bright = Run(WIDTH / 4, HEIGHT / 4);
    EXPECT_THAT(vec4(bright.At(24, 0).r, bright.At(25, 0).r, bright.At(49, 0).r, bright.At(50, 0).r),
                IsAbout({0, 0.4275f, 0.4275f, 1}));

    // The single bright texel is 64, the sum of the binomial row 1, 6, 15, 20, 15, 6, 1, so the
    // blurred values are these whole numbers.
    Bind2D(0, Texels(16, 16, [](int x, int y) { return vec4(x == 8 && y == 8 ? 64 : 0); }));
    const auto blurWith = [&](auto* program) {
        program->BindProgram(0);
        program->SetUniform_ModelViewProjectionMatrix(IDENTITY);
        program->SetUniform_TexScale(glm::vec2(1.0f / 16));
        // The samples lie two texels apart: 15 appears at a distance of 2, 6 at 4 and 1 at 6.
        program->SetUniform_DeformMagnitude(2);
        return Run(16, 16);
    };
    const Texels x = blurWith(gl_blurXShader);
    // Both blurs read the same single texel, not each other's result, so a mistake in one
    // direction can't hide in the other.
    const Texels y = blurWith(gl_blurYShader);
    EXPECT_THAT(vec4(x.At(8, 8).r, x.At(10, 8).r, x.At(4, 8).r, x.At(14, 8).r), IsAbout({20, 15, 6, 1}));
    EXPECT_THAT(vec4(y.At(8, 8).r, y.At(8, 6).r, y.At(8, 12).r, y.At(8, 2).r), IsAbout({20, 15, 6, 1}));
}

TEST_F(ScreenTexts, TheCameraBlendsItsTablesAndAppliesGamma)
{
    StartBench();
    // Blue is above 1 to show that it is clamped before the lookup, while alpha has to pass
    // unchanged.
    Bind2D(TextureUnit::CameraEffects::CURRENT_MAP, vec4(0.2f, 0.6f, 2, 0.5f));

    // Table 2 is the negative; the others change nothing.
    const Texels tables(16, 16 * 64, [](int x, int row) {
        const vec4 color = vec4(x, row % 16, row / 16 % 16, 0) / 15.0f;
        return row / 256 == 2 ? 1.0f - color : color;
    });
    NewTexture(TextureUnit::CameraEffects::COLOR_MAP, GL_TEXTURE_3D);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA32F, 16, 16, 64, 0, GL_RGBA, GL_FLOAT, tables.values.data());

    gl_cameraEffectsShader->BindProgram(0);
    gl_cameraEffectsShader->SetUniform_ModelViewProjectionMatrix(IDENTITY);
    // The four components weight the four tables: a quarter of the unchanged colour and three
    // quarters of the negative. Red becomes 0.25 * 0.2 + 0.75 * 0.8 = 0.65, and the inverse gamma
    // of 0.5 then takes the root.
    gl_cameraEffectsShader->SetUniform_ColorModulate(vec4(0.25f, 0, 0.75f, 0));
    gl_cameraEffectsShader->SetUniform_InverseGamma(0.5f);
    EXPECT_THAT(Run().Center(), IsAbout({std::sqrt(0.65f), std::sqrt(0.45f), 0.5f, 0.5f}));
}

TEST_F(ScreenTexts, TheCameraReadsThePictureWhereItDraws)
{
    StartBench();
    // The colours are multiples of 1/15, which fall exactly on entries of the table, so the lookup
    // adds no error. Pixel (37, 5) is (5, 5, 13, 15) / 15.
    const auto color = [](int x, int y) { return vec4(x % 16, y % 16, 15 - x / 16 % 16, 15) / 15.0f; };
    Bind2D(TextureUnit::CameraEffects::CURRENT_MAP, Window(color));
    const Texels tables(16, 16 * 64, [](int x, int row) { return vec4(x, row % 16, row / 16 % 16, 0) / 15.0f; });
    NewTexture(TextureUnit::CameraEffects::COLOR_MAP, GL_TEXTURE_3D);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA32F, 16, 16, 64, 0, GL_RGBA, GL_FLOAT, tables.values.data());

    // The pass gives no texture coordinates.
    GLShader_cameraEffects& camera = *gl_cameraEffectsShader;
    camera.BindProgram(0);
    camera.SetUniform_ModelViewProjectionMatrix(IDENTITY);
    // A zero matrix collapses whatever coordinates it is applied to, so a pass that relied on them
    // would read one place for the whole picture.
    camera.SetUniform_TextureMatrix(glm::mat4(0));
    camera.SetUniform_ColorModulate(vec4(1, 0, 0, 0));
    camera.SetUniform_InverseGamma(1);
    const Texels picture = Run();
    // Two opposite corners and an uneven point would betray a flipped, scaled or shifted picture.
    for (const auto& [x, y] : {std::pair(0, 0), std::pair(37, 5), std::pair(WIDTH - 1, HEIGHT - 1)}) {
        EXPECT_THAT(picture.At(x, y), IsAbout(color(x, y))) << x << ", " << y;
    }
}

TEST_F(ScreenTexts, AntiAliasingFollowsASlantedEdgeInEveryDirection)
{
    Set("r_FXAA", "1");
    StartBench();
    gl_fxaaShader->BindProgram(0);

    for (const bool steep : {false, true}) {
        for (const float slope : {0.125f, -0.125f}) {
            // How far the pixel's centre lies inside the edge, measured along y, or along x for a
            // steep one. The line moves by one pixel in eight, so the hard picture has long steps.
            const auto height = [&](int x, int y) {
                return steep ? 100 + slope * (y + 0.5f) - (x + 0.5f) : 100 + slope * (x + 0.5f) - (y + 0.5f);
            };
            const Texels jagged = Window([&](int x, int y) { return vec4(height(x, y) > 0); });
            Bind2D(0, jagged);
            const Texels smoothed = Run();

            float errorBefore = 0;
            float errorAfter = 0;
            for (int y = 0; y < HEIGHT; y++) {
                for (int x = 0; x < WIDTH; x++) {
                    // The share of the pixel that the shape covers, taken as ideal. With a height
                    // of 0.25 it is 0.75, where the hard picture has 1 and so an error of 0.25.
                    const float coverage = glm::clamp(height(x, y) + 0.5f, 0.0f, 1.0f);
                    errorBefore += std::abs(jagged.At(x, y).g - coverage);
                    errorAfter += std::abs(smoothed.At(x, y).g - coverage);
                }
            }
            EXPECT_LT(errorAfter, 0.4f * errorBefore) << "steep " << steep << ", slope " << slope;
        }
    }
}

TEST_F(ScreenTexts, OcclusionDarkensCreasesButNotSlopesRidgesOrBackgrounds)
{
    Set("r_ssao", "1");
    StartBench();
    // The assertion ends the test before a missing program would be dereferenced.
    ASSERT_NE(gl_ssaoShader, nullptr);
    gl_ssaoShader->BindProgram(0);
    gl_ssaoShader->SetUniform_zFar({2.0f / WIDTH, 2.0f / WIDTH, Z_FAR});
    const auto lightAtCenter = [&](const std::function<float(float x)>& distanceAt) {
        Bind2D(0, Window([&](int x, int) { return DepthTexel(distanceAt(2.0f * x / WIDTH - 1)); }));
        return Run().Center().r;
    };

    // A plane seen in perspective has a reciprocal distance that is linear across the screen. So
    // this is a crease with its deepest line at the centre; the next ones are a single slanting
    // plane, a ridge, and a background beside something much nearer.
    EXPECT_LT(lightAtCenter([](float x) { return 100 / (1 + 0.9f * std::abs(x)); }), 0.6f);
    EXPECT_GT(lightAtCenter([](float x) { return 100 / (1 + 0.9f * x); }), 0.99f);
    EXPECT_GT(lightAtCenter([](float x) { return 100 / (1 - 0.9f * std::abs(x)); }), 0.99f);
    // The threshold lies just below zero so that rounding can't move the centre pixel, at x = 0,
    // onto the near side.
    EXPECT_GT(lightAtCenter([](float x) { return x < -0.001f ? 50 : 100; }), 0.99f);
}

TEST_F(ScreenTexts, MotionBlurSmearsNearThingsOnly)
{
    StartBench();
    // The edge begins two pixels right of the pixel that is read, so a far thing, which moves 1900
    // / 50 = 38 times less than the near one, doesn't reach it.
    Bind2D(TextureUnit::MotionBlur::COLOR_MAP, Window([](int x, int) { return vec4(x > WIDTH / 2 + 1); }));
    Bind2D(TextureUnit::MotionBlur::DEPTH_MAP, Window([](int, int y) { return DepthTexel(y < 100 ? 50 : 1900); }));
    gl_motionblurShader->BindProgram(0);
    gl_motionblurShader->SetUniform_blurVec({10, 0, 0});
    gl_motionblurShader->SetUniform_zFar({1, 1, Z_FAR});

    const Texels blurred = Run();
    // The pixel's own place is dark; 31 parts of 63 in the sum's weights fall beyond the edge.
    EXPECT_NEAR(blurred.At(WIDTH / 2, 50).r, 31.0f / 63, 0.001f);
    EXPECT_EQ(blurred.At(WIDTH / 2, 150).r, 0);
}

TEST_F(ScreenTexts, MotionBlurReachesAsFarAsTheProjectionPutsAPixel)
{
    constexpr int EDGE = 250;
    StartBench();
    Bind2D(TextureUnit::MotionBlur::COLOR_MAP, Window([](int x, int) { return vec4(x >= EDGE); }));
    gl_motionblurShader->BindProgram(0);

    struct Case {
        float halfViewTangent;
        float zFar; // 0 for an infinite projection
        float distance;
        float motion; // to the right
    };
    for (const Case& c :
         {Case{1, Z_FAR, 50, 10}, Case{0.5f, Z_FAR, 50, 10}, Case{1, Z_FAR, 1000, 200}, Case{1, 0, 50, 10}}) {
        // The device depth is in -1..1 and is brought to 0..1 for the depth map below. With an
        // infinite projection that stores 1 - Z_NEAR / distance.
        const float device = c.zFar > 0 ? 2 * DepthTexel(c.distance).r - 1 : 1 - 2 * Z_NEAR / c.distance;
        Bind2D(TextureUnit::MotionBlur::DEPTH_MAP, vec4(0.5f * device + 0.5f));
        gl_motionblurShader->SetUniform_blurVec({c.motion, 0, 0});
        gl_motionblurShader->SetUniform_zFar({c.halfViewTangent, 1, c.zFar});

        // The last sample of the first pixel that sees the edge is where the motion takes that pixel's point.
        const Texels blurred = Run();
        int first = 0;
        // The loop stops at the edge if nothing was smeared; the distance found is then about zero
        // and fails the check.
        while (first < EDGE && blurred.At(first, HEIGHT / 2).r == 0) {
            ++first;
        }
        // Half the width of the view at this distance is halfViewTangent * distance, and half the
        // picture shows it. A motion of 10 at distance 50 covers 0.1 of the width, or 0.2 with
        // half the tangent.
        const float expected = 0.5f * c.motion / (c.halfViewTangent * c.distance) * WIDTH;
        EXPECT_NEAR(static_cast<float>(EDGE) - (static_cast<float>(first) + 0.5f), expected, 1)
            << c.halfViewTangent << " " << c.zFar << " " << c.distance;
    }
}

TEST_F(ScreenTexts, GlobalFogIsLookedUpByTheUnprojectedDepth)
{
    StartBench();
    // Only the upper row has fog, and its alpha grows with the column, so the result tells both
    // coordinates of the lookup.
    Bind2D(TextureUnit::Fog::COLOR_MAP, Texels(100, 2, [](int x, int y) { return vec4(1, 1, 1, y * x / 100.0f); }));
    Bind2D(TextureUnit::Fog::DEPTH_MAP, vec4(0.8f));
    gl_fogGlobalShader->BindProgram(0);
    gl_fogGlobalShader->SetUniform_ModelViewProjectionMatrix(IDENTITY);
    // The matrix turns depth 0.8 into z = 0.8 and w = 2, hence 0.4 after the division. The
    // distance vector adds 0.105, and 0.505 is the centre of column 50, whose alpha is 0.5.
    gl_fogGlobalShader->SetUniform_UnprojectMatrix({vec4(0), vec4(0), vec4(0, 0, 1, 0), vec4(0, 0, 0, 2)});
    gl_fogGlobalShader->SetUniform_FogDistanceVector({0, 0, 1, 0.105f});
    gl_fogGlobalShader->SetUniform_Color({1, 0.5f, 0, 1});
    EXPECT_THAT(Run().Center(), IsAbout({1, 0.5f, 0, 0.5f}));
}

} // namespace
