// The image registry, the upload and the render targets.
#include "core/scope_guard.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_fbo.h"
#include "renderer/tr_image/color_shift.h"
#include "renderer/tr_image/image_test_support.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_image/texels.h"
#include "renderer/tr_image/upload.h"
#include "renderer/tr_shader/registry.h"
#include "support/drop.h"
#include "support/renderer_test.h"

using namespace Support;
using testing::HasSubstr;
using testing::Not;

namespace {

// The pointer leads into the picture's own pixels, so the picture must outlive its use. The cast
// relies on a Pixel being four bytes in the order red, green, blue, alpha.
const uint8_t* Bytes(const Picture& picture)
{
    return reinterpret_cast<const uint8_t*>(picture.pixels.data());
}

class Textures : public RendererTest {
protected:
    // A red image of BC1 blocks.
    image_t* CreateCompressed(int side, int levels, imageParams_t params = {})
    {
        std::vector<uint8_t> blocks(R_ImageLevelSize(IMGBIT_BC1, side, side));
        // A BC1 block is 8 bytes: two little-endian 565 colors, then the indices. Setting the
        // second byte makes the first color 0xF800, pure red, and the zeroed indices choose it for
        // all 16 texels.
        for (size_t i = 0; i < blocks.size(); i += 8) {
            blocks[i + 1] = 0xF8;
        }
        params.bits |= IMGBIT_BC1;
        // Every level points to the same blocks. The buffer is sized for level 0, so it also
        // covers the smaller levels, and a test may ask for more levels than a full chain has.
        return R_CreateImage("blocks", std::vector<const uint8_t*>(levels, blocks.data()), side, side, levels, params);
    }
};

TEST_F(Textures, ANameIsFoundInAnyCaseAndOtherParametersOnlyWarn)
{
    AddFiles({{"gfx/red.tga", Picture::Filled(2, 2, RED).Tga()}});
    Start();
    const imageParams_t other{.bits = IMGBIT_NOPICMIP, .wrapType = WRAP_CLAMP};
    EXPECT_EQ(R_FindImageFile("_WHITE", {.wrapType = WRAP_CLAMP}), tr.whiteImage);
    // _WHITE was asked for with another wrap type than gfx/red gets, yet no warning may come. This
    // must be checked before the mixed requests below fill the log.
    EXPECT_FALSE(log.Contains("reused image"));

    image_t* image = R_FindImageFile("gfx/red", {.bits = IMGBIT_BC3});
    ASSERT_TRUE(image);
    EXPECT_EQ(ReadTexture(*image).Count(RED), 4) << "a compression bit of the caller must not reach the upload";
    EXPECT_EQ(R_FindImageFile("GFX/Red", other), image);
    EXPECT_TRUE(log.Contains("mixed allowPicmip parm") && log.Contains("mixed glWrapType parm"));
    EXPECT_FALSE(R_FindImageFile("gfx\\red", {}));
    EXPECT_THAT(DropMessage([] { R_AllocImage(std::string(64, 'x'), true); }), HasSubstr("image name is too long"));
}

TEST_F(Textures, LightMapsAreBrightenedAndKeepTheirHue)
{
    // Colors are multiplied by 4. 63, 2, 0 becomes 252, 8, 0. 100, 50, 25 would become 400, 200,
    // 100, so all three are scaled by 255/400 to 255, 127, 63, which keeps the hue where clamping
    // each channel would not.
    AddFiles({{"lm.tga", Picture::Paint(2, 1, [](int x, int) {
                             return x ? Pixel{100, 50, 25, 9} : Pixel{63, 2, 0};
                         }).Tga()}});
    Start();
    image_t* image = R_FindImageFile("lm", {.bits = IMGBIT_LIGHTMAP});
    EXPECT_THAT(ReadTexture(*image).pixels, testing::ElementsAre(Pixel{252, 8, 0}, Pixel{255, 127, 63}));

    // A BC3 block has 8 bytes of alpha before its colors. The first color, 0x0821, holds 1 in each
    // channel; times 4 that is 0x2084, stored as 0x84, 0x20. Alpha, the black second color and the
    // indices stay, and as BC5 the same bytes are left alone.
    std::vector<uint8_t> block = {1, 1, 1, 1, 1, 1, 1, 1, 0x21, 0x08, 0, 0, 1, 1, 1, 1};
    const std::vector<uint8_t> original = block;
    R_ColorShiftLightmap(block, IMGBIT_BC5);
    EXPECT_EQ(block, original);
    R_ColorShiftLightmap(block, IMGBIT_BC3);
    EXPECT_THAT(block, testing::ElementsAre(1, 1, 1, 1, 1, 1, 1, 1, 0x84, 0x20, 0, 0, 1, 1, 1, 1));
}

TEST_F(Textures, OnlyATranslucentTexelOrARequestKeepsTheAlphaChannel)
{
    Start();
    Picture picture = Picture::Filled(4, 4, RED);
    EXPECT_EQ(R_CreateImage("a", Bytes(picture), 4, 4, {})->internalFormat, GLenum{GL_RGB8});
    EXPECT_TRUE(R_CreateImage("b", Bytes(picture), 4, 4, {.bits = IMGBIT_KEEPALPHA})->bits & IMGBIT_HASALPHA);
    // One texel just below 255, the last one, is enough, so the scan must neither stop early nor
    // allow a tolerance.
    picture.pixels.back().alpha = 254;
    EXPECT_TRUE(R_CreateImage("c", Bytes(picture), 4, 4, {})->bits & IMGBIT_HASALPHA);
}

TEST_F(Textures, TheAlphaChannelIsJudgedByTheLevelThatIsUploaded)
{
    Set("r_picMip", "1");
    Start();
    Picture large = Picture::Filled(4, 4, RED);
    Picture small = Picture::Filled(2, 2, RED);
    // With r_picMip 1 the 4x4 level is dropped and the 2x2 level becomes the texture. Its
    // transparent texel must therefore not count here, while the one in the small level must count
    // below.
    large.pixels.front().alpha = 0;
    const std::vector levels = {Bytes(large), Bytes(small)};
    EXPECT_EQ(R_CreateImage("opaque", levels, 4, 4, 2, {})->internalFormat, GLenum{GL_RGB8});
    large.pixels.front().alpha = 255;
    small.pixels.back().alpha = 0;
    EXPECT_TRUE(R_CreateImage("translucent", levels, 4, 4, 2, {})->bits & IMGBIT_HASALPHA);
}

TEST_F(Textures, DownscalingOnlyDropsSuppliedLevels)
{
    Set("r_picMip", "2");
    Start();
    // Two halvings are wanted, 64 to 16, but each needs a supplied level: two levels reach 32 and
    // one stays at 64. minDimension stops the descent at 32, and maxDimension carries it past
    // r_picMip down to 4. IMGBIT_NOPICMIP overrides even maxDimension.
    EXPECT_EQ(CreateCompressed(64, 7)->uploadWidth, 16);
    EXPECT_EQ(CreateCompressed(64, 2)->uploadWidth, 32);
    EXPECT_EQ(CreateCompressed(64, 1)->uploadWidth, 64);
    EXPECT_EQ(CreateCompressed(64, 7, {.minDimension = 32})->uploadWidth, 32);
    EXPECT_EQ(CreateCompressed(64, 7, {.maxDimension = 4})->uploadWidth, 4);
    EXPECT_EQ(CreateCompressed(64, 16, {.bits = IMGBIT_NOPICMIP, .maxDimension = 4})->uploadWidth, 64);
}

TEST_F(Textures, WhatExceedsTheGpuIsResampledOrLosesLevelsOrIsRefused)
{
    Start();
    const Util::ScopedValue limit(glConfig.textureSizeMax, 4096);
    // Four halvings bring 40000 to 2500, the first width within 4096. The color edge lies in the
    // middle, so each color must keep exactly half of the texels.
    const Picture strip = Picture::Paint(40000, 1, [](int x, int) { return x < 20000 ? RED : BLUE; });
    const Picture uploaded = ReadTexture(*R_CreateImage("strip", Bytes(strip), strip.width, 1, {}));
    EXPECT_EQ(uploaded.width, 2500);
    EXPECT_EQ(uploaded.Count(RED), 1250);
    EXPECT_EQ(uploaded.Count(BLUE), 1250);

    glConfig.textureSizeMax = 16;
    // Blocks are not resampled; levels are skipped instead. Of 64, 32 and 16 the third fits the
    // limit of 16. With two levels the smallest is 32, so the image is refused and replaced by an
    // RGBA8 one.
    EXPECT_EQ(ReadTexture(*CreateCompressed(64, 3)).Count(RED), 16 * 16);
    EXPECT_FALSE(log.Contains("cannot be loaded"));
    EXPECT_EQ(CreateCompressed(64, 2)->internalFormat, GLenum{GL_RGBA8});
    EXPECT_TRUE(log.Contains("compressed image 'blocks' cannot be loaded"));
}

TEST_F(Textures, BlocksThatTheGpuCannotReadAreNotUploadedAsTexels)
{
    Start();
    const Util::ScopedValue withoutS3tc(glConfig.compressionKind, TC_NONE);
    const Util::ScopedValue withoutDxt1(__GLEW_EXT_texture_compression_dxt1, GLboolean{GL_FALSE});
    image_t* image = CreateCompressed(64, 1);
    EXPECT_EQ(image->internalFormat, GLenum{GL_RGBA8});
    EXPECT_TRUE(log.Contains("compressed image 'blocks' cannot be loaded"));
    // This pixel is the first four bytes of a block read as RGBA, which would show up if the
    // blocks had been uploaded as plain texels.
    EXPECT_EQ(ReadTexture(*image).Count(Pixel{0, 0xF8, 0, 0}), 0);
}

TEST_F(Textures, ACompressedImageWithoutAFullChainDoesNotDrawBlack)
{
    Start();
    // OpenGL samples a texture as black when its filter uses mipmaps and its chain is incomplete.
    // The only level here is 16x16, so the upload has to account for the missing ones.
    const int material = RE_RegisterShaderFromImage("blocks", CreateCompressed(16, 1));
    EXPECT_THAT(Draw([&] { FillWindow(material); }).At(100, 100), IsNear(RED));
}

TEST_F(Textures, BC5ConvertedForAnOlderGpuShowsRedInAlphaAndGreenInGreen)
{
    Start();
    // A BC5 block takes 16 bytes for 4x4 texels, 8 for red and then 8 for green, so these 32 bytes
    // fill 8x4.
    const uint8_t blocks[] = {200,  40,   0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA, 160,  100,  0x77,
                              0x39, 0x05, 0x77, 0x39, 0x05, 10,   200,  0x88, 0xC6, 0xFA, 0x88,
                              0xC6, 0xFA, 255,  255,  0,    0,    0,    0,    0,    0};
    const Picture native = ReadTexture(*R_CreateImage("native", blocks, 8, 4, {.bits = IMGBIT_BC5}));
    // From here on the same blocks take the conversion path. The native picture had to be read
    // before this and serves as the reference.
    const Util::ScopedValue withoutRgtc(glConfig2.rgtcCompression, false);
    const Picture converted = ReadTexture(*R_CreateImage("converted", blocks, 8, 4, {.bits = IMGBIT_BC5}));
    for (size_t i = 0; i < native.pixels.size(); i++) {
        EXPECT_NEAR(converted.pixels[i].alpha, native.pixels[i].red, 2) << i;
        EXPECT_NEAR(converted.pixels[i].green, native.pixels[i].green, 10) << i;
    }
}

TEST_F(Textures, UnusableParametersWarnAndFallBack)
{
    Start();
    const Picture texel = Picture::Filled(1, 1, RED);
    // The image stays bound so that the parameter queries, which read whatever is bound to
    // GL_TEXTURE_2D, see the one just created.
    const auto create = [&](const char* name, const imageParams_t& params) {
        image_t* image = R_CreateImage(name, Bytes(texel), 1, 1, params);
        GL_BindForEditing(*image);
        return image;
    };
    const auto parameter = [](GLenum name) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    };
    constexpr auto INVALID = static_cast<wrapKind_t>(9);

    // A texture has a single border color for all axes, so two clamps with different borders
    // cannot both be honored.
    create("borders", {.wrapType = {WRAP_ONECLAMP, WRAP_ZEROCLAMP}});
    EXPECT_TRUE(log.Contains("mismatched wrap types for image 'borders'"));
    glm::vec4 border{};
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, &border.x);
    EXPECT_EQ(border, glm::vec4(0, 0, 0, 1));

    create("badT", {.wrapType = {WRAP_CLAMP, INVALID}});
    EXPECT_TRUE(log.Contains("unknown wrap type for image 'badT' axis T"));
    EXPECT_EQ(std::pair(parameter(GL_TEXTURE_WRAP_S), parameter(GL_TEXTURE_WRAP_T)),
              std::pair(GL_CLAMP_TO_EDGE, GL_REPEAT));
    create("bad", {.filterType = static_cast<filterType_t>(7), .wrapType = INVALID});
    // The line break in the expected text shows that no axis is named when both axes share the
    // same bad value.
    EXPECT_TRUE(log.Contains("unknown wrap type for image 'bad'\n") &&
                log.Contains("unknown filter type for image 'bad'"));
    EXPECT_EQ(std::pair(parameter(GL_TEXTURE_WRAP_T), parameter(GL_TEXTURE_MIN_FILTER)),
              std::pair(GL_REPEAT, GL_LINEAR));

    const Util::ScopedValue withoutFloats(glConfig2.floatTextures, false);
    EXPECT_EQ(create("float", {.bits = IMGBIT_RGBA16F})->internalFormat, GLenum{GL_RGBA8});
    EXPECT_TRUE(log.Contains("floating point image 'float' cannot be loaded"));
}

TEST_F(Textures, NoBindDrawsBlackButDoesNotDivertUploads)
{
    Start();
    Set("r_nobind", "1");
    // The picture is a temporary that lives only until the call returns, so its pixels must be
    // consumed within the call. Green in the second drawing proves that they reached the image's
    // own texture while r_nobind was on.
    const int material = re.RE_GenerateTexture(Bytes(Picture::Filled(2, 2, GREEN)), 2, 2);
    EXPECT_THAT(Draw([&] { FillWindow(material); }).At(9, 9), IsNear(BLACK));
    Set("r_nobind", "0");
    EXPECT_THAT(Draw([&] { FillWindow(material); }).At(9, 9), IsNear(GREEN));
}

TEST_F(Textures, AGeneratedTextureHasItsSizeUnlessThatIsOutOfRange)
{
    Start();
    const Picture picture = Picture::Filled(3, 5, GREEN);
    int width = 0;
    int height = 0;
    re.RE_GetTextureSize(re.RE_GenerateTexture(Bytes(picture), 3, 5), &width, &height);
    EXPECT_EQ(std::pair(width, height), std::pair(3, 5));
    // The picture has only 15 texels, so a bad size must be refused before any are read. Each side
    // needs its own check, since -1 times -1 gives a plausible 1.
    EXPECT_EQ(re.RE_GenerateTexture(Bytes(picture), 65536, 1), 0);
    EXPECT_EQ(re.RE_GenerateTexture(Bytes(picture), -1, -1), 0);
}

TEST_F(Textures, TheTextureModeReachesExistingImages)
{
    Start();
    GL_TextureMode("gl_nearest");
    // The unknown name must warn and leave the nearest filter in force, which the query below
    // confirms.
    GL_TextureMode("GL_BLURRY");
    EXPECT_TRUE(log.Contains("bad filter name"));
    GLint filter = 0;
    GL_Bind(tr.defaultImage);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
}

TEST_F(Textures, TheListShowsWhatMatchesItsPattern)
{
    Start();
    const std::string list = Execute("imagelist _whiteC*");
    EXPECT_THAT(list, HasSubstr(":   32   32  no    CUBE RGB8     s.eclmp t.eclmp  _whiteCube\n"));
    // The totals cover only the listed image: six faces of 32x32 make 6144 texels.
    EXPECT_THAT(list, HasSubstr(" 6144 total texels (not including mipmaps)\n 0.01 MB total image memory\n"));
}

TEST_F(Textures, EveryFramebufferIsCompleteInEveryShadowMode)
{
    Set("r_softShadowsPP", "1");
    Set("r_dynamicLight", "0");
    Start();
    EXPECT_THAT(Execute("fbolist"), HasSubstr(" 8 FBOs"));

    Set("r_dynamicLight", "2");
    // Mode 6 comes twice because r_evsmPostProcess is switched on after its first pass and takes
    // effect at the next restart.
    for (const char* mode : {"2", "3", "4", "5", "6", "6"}) {
        Set("cg_shadows", mode);
        Restart(false);
        EXPECT_EQ(tr.numFBOs, 21);
        if (mode[0] == '6') {
            Set("r_evsmPostProcess", "1");
        }
    }
    EXPECT_THAT(log.Text(), Not(HasSubstr("R_CheckFBO")));

    // A known framebuffer is bound first, to show that creating and checking another one puts the
    // binding back.
    R_BindFBO(tr.mainFBO[0]);
    EXPECT_FALSE(R_CheckFBO(R_CreateFBO("bare", 4, 4)));
    EXPECT_TRUE(log.Contains("R_CheckFBO: (bare) Framebuffer incomplete, missing attachment"));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), tr.mainFBO[0]->frameBuffer);
    EXPECT_EQ(DropMessage([] { R_CreateFBO("flat", 0, -1); }), "R_CreateFBO: bad width 0");
}

TEST(Texels, ResampledNormalsHaveUnitLengthAndOpposedOnesPointUp)
{
    // Each output texel averages two inputs, with 128 as zero. In the first pair x is +127 and
    // -127, which cancel, so the normal becomes 128, 128, 255. In the second y is +32 twice and is
    // stretched to full length, 255. Alpha comes out as 255 although it went in as 0.
    const uint8_t in[] = {255, 128, 128, 0, 1, 128, 128, 0, 128, 160, 128, 0, 128, 160, 128, 0};
    uint8_t out[8];
    ResampleTexture(in, 4, 1, out, 2, 1, true);
    EXPECT_THAT(out, testing::ElementsAre(128, 128, 255, 255, 128, 255, 128, 255));
}

} // namespace
