// Starting, restarting and stopping the renderer.
#include "core/command/command.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/registry.h"
#include "core/scope_guard.h"
#include "core/text/strings.h"
#include "renderer/gl_shader/programs.h"
#include "renderer/tr_cmds/test_card.h"
#include "renderer/tr_common/cvars/extensions.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/cvars/window.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/gl/window_system.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_init/capabilities.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string_view>

using namespace Support;
using testing::HasSubstr;
using testing::Not;

namespace {

using Startup = TestCardTest;

const Cmd::CommandOwner PACKAGE{.package = true};

TEST_F(Startup, DescribesTheContextThatItGot)
{
    const char* limit = std::getenv("HALVANE_TEST_GL");
    const std::string version = limit ? limit : "";
    Start();

    EXPECT_THAT(config.versionText, testing::StartsWith(version));
    EXPECT_EQ(config2.coreProfile, version != "2.1");
    EXPECT_EQ(config.driverClass, version == "2.1" ? GLDRV_INTEGRATED : GLDRV_OPENGL3);
    EXPECT_GE(config2.glslVersion, version == "2.1" ? 120 : 150);
    EXPECT_THAT(config.extensionsText, testing::MatchesRegex("GL_[A-Za-z0-9_]+( [A-Za-z0-9_]*)+"));
    EXPECT_EQ(config.windowWidth, WIDTH);
    EXPECT_TRUE(host.inputRunning);
    EXPECT_THAT(Cvar_VariableString("r_availableModes"), testing::MatchesRegex("([0-9]+x[0-9]+ )+"));
    EXPECT_EQ(Execute("gfxinfo").find("Using OpenGL 3.x context") != std::string::npos, version != "2.1");
    EXPECT_THAT(Execute("modelist"), HasSubstr("Mode 3 :  640x480\nMode 4 :  800x600\n"));
}

TEST_F(Startup, CvarsOutOfRangeAreCorrectedBeforeTheyAreUsed)
{
    Start();
    Set("r_maxpolys", "-1");
    Set("r_parallelShadowSplits", "9");
    Set("r_softShadows", "1e1");
    Set("r_shadowMapSizeSunHigh", "256");
    Set("r_shadowMapSizeSunUltra", "256");
    Set("r_forceAmbient", "1");
    Restart(false);

    EXPECT_EQ(backEndData[0]->maxPolys, 600);
    EXPECT_EQ(r_parallelShadowSplits->integer, 4);
    EXPECT_EQ(r_softShadows->value, 1);
    EXPECT_THAT(sunShadowMapResolutions, testing::ElementsAre(256, 1024, 512, 1024, 1024));
    EXPECT_FLOAT_EQ(r_forceAmbient->value, 0.3f);
    EXPECT_THAT(log.Text(), HasSubstr("cvar 'r_maxpolys' out of range (-1.000000 < 600.000000)"));
    EXPECT_THAT(log.Text(), HasSubstr("cvar 'r_softShadows' must be integral (10.000000)"));
}

TEST_F(Startup, AnInvalidModeFallsBackAndTheSizeInUseIsStored)
{
    Set("r_mode", "20");
    Start();
    EXPECT_THAT(log.Text(), HasSubstr("Setting r_mode 20 failed, falling back on r_mode 3"));
    EXPECT_EQ(config.windowWidth, 640);
    EXPECT_EQ(r_customheight->integer, 480);
}

// A window so large that no driver could hold it is refused before any is asked, and the plain request takes its place.
// The player's own size stays the one that is saved. The size is all that was refused: no driver saw the rest.
TEST_F(Startup, TooLargeAWindowFallsBackForThisRunOnly)
{
    // As the player's own configuration file sets them, with "seta".
    for (const char* name : {"r_customwidth", "r_customheight"}) {
        Set(name, "16384");
        Cvar::AddFlags(name, Cvar::ARCHIVED);
    }
    Set("r_mode", "-1");
    Set("r_allowResize", "1");
    Start();
    EXPECT_THAT(log.Text(), HasSubstr("a window of 16384 by 16384 is too large"));
    EXPECT_THAT(log.Text(), HasSubstr("Setting r_mode -1 failed, falling back on r_mode 3"));
    EXPECT_THAT(log.Text(), HasSubstr("refused: r_mode -1, r_customwidth 16384, r_customheight 16384\n"));
    EXPECT_EQ(config.windowWidth, 640);
    EXPECT_EQ(r_customwidth->integer, 640);
    EXPECT_EQ(r_customheight->integer, 480);
    EXPECT_THAT(Cvar::ArchiveText(),
                AllOf(HasSubstr("seta r_customwidth 16384\n"), HasSubstr("seta r_customheight 16384\n")));

    // The size in force is the fallback's, and a new window keeps it without saving it.
    Restart();
    EXPECT_EQ(config.windowWidth, 640);
    EXPECT_THAT(Cvar::ArchiveText(), HasSubstr("seta r_customwidth 16384\n"));
}

// The renderer's corrections of a package's saved values are the package's, saved corrected, as the record of what
// the package changed hears of them.
TEST_F(Startup, CorrectionsOfAPackagesValuesStayThePackages)
{
    const struct {
        std::string name;
        const char* value;
        int corrected;
    } cases[] = {{"cg_shadows", "99", 6}, {"r_lightScissors", "7", 2}, {"r_swapInterval", "5", 1}};
    for (const auto& setting : cases) {
        Set(setting.name, "0");
        Cmd::ExecuteOwnedCommand(Str::Format("seta %s %s", setting.name, setting.value), PACKAGE);
    }
    Start();
    Draw([] {});
    const std::vector<Cvar::ArchivedCvar> saved = Cvar::ArchiveEntries();
    for (const auto& setting : cases) {
        EXPECT_EQ(Cvar_VariableIntegerValue(setting.name.c_str()), setting.corrected) << setting.name;
        EXPECT_EQ(Cvar::SetterOf(setting.name), PACKAGE) << setting.name;
        const auto entry =
            std::find_if(saved.begin(), saved.end(), [&](const auto& line) { return line.name == setting.name; });
        ASSERT_NE(entry, saved.end()) << setting.name;
        EXPECT_EQ(entry->line, Str::Format("seta %s %d.000000\n", setting.name, setting.corrected));
        EXPECT_EQ(entry->setter, PACKAGE) << setting.name;
    }
}

// A window larger than the display (the test's X server has 1920 by 1080) that anyone but the player asked for takes
// the display's size, and the size in use is the package's; the player's own sides keep theirs.
TEST_F(Startup, APackagesWindowFitsTheDisplayAndThePlayersOwnSizeStays)
{
    Cmd::ExecuteOwnedCommand("seta r_customwidth 8192", PACKAGE);
    Cmd::ExecuteOwnedCommand("seta r_customheight 8192", PACKAGE);
    Start();
    EXPECT_EQ(config.windowWidth, 1920);
    EXPECT_EQ(config.windowHeight, 1080);
    EXPECT_THAT(log.Text(), HasSubstr("Fitting the window of 8192x8192 to 1920x1080 for a package's script"));
    EXPECT_EQ(Cvar::SetterOf("r_customwidth"), PACKAGE);
    EXPECT_THAT(Cvar::ArchiveText(),
                AllOf(HasSubstr("seta r_customwidth 1920\n"), HasSubstr("seta r_customheight 1080\n")));

    Set("r_customwidth", "2400");
    Cmd::ExecuteOwnedCommand("seta r_customheight 4000", PACKAGE);
    Restart();
    EXPECT_EQ(config.windowWidth, 2400);
    EXPECT_EQ(config.windowHeight, 1080);

    // A package's mode, whoever chose the custom size.
    Cmd::ExecuteOwnedCommand("seta r_mode 19", PACKAGE);
    Restart();
    EXPECT_EQ(config.windowWidth, 1920);
    EXPECT_EQ(config.windowHeight, 1080);
}

// The size in use that a package's mode led to is the package's: the player's own saved custom size is the player's
// line until the package's change of it, which the record of what the package changed hears of and puts back.
TEST_F(Startup, TheSizeOfAPackagesModeIsThePackagesOverThePlayersCustomSize)
{
    for (const auto& [name, side] : {std::pair{"r_customwidth", "2400"}, {"r_customheight", "1000"}}) {
        Set(name, side);
        Cvar::AddFlags(name, Cvar::ARCHIVED);
    }
    Cmd::ExecuteOwnedCommand("seta r_mode 19", PACKAGE);
    Start();
    EXPECT_EQ(config.windowWidth, 1920);
    EXPECT_EQ(config.windowHeight, 1080);
    const std::vector<Cvar::ArchivedCvar> saved = Cvar::ArchiveEntries();
    for (const auto& [sideName, side] : {std::pair{"r_customwidth", 1920}, {"r_customheight", 1080}}) {
        const std::string name = sideName; // clang 14 captures no structured binding
        EXPECT_EQ(Cvar::SetterOf(name), PACKAGE) << name;
        const auto entry =
            std::find_if(saved.begin(), saved.end(), [&](const auto& line) { return line.name == name; });
        ASSERT_NE(entry, saved.end()) << name;
        EXPECT_EQ(entry->line, Str::Format("seta %s %d\n", name, side));
        EXPECT_EQ(entry->setter, PACKAGE) << name;
    }

    // The player's own mode and custom size lead to a size that is the engine's record, as they always did.
    Set("r_customwidth", "2400");
    Set("r_mode", "5");
    Restart();
    EXPECT_EQ(Cvar::SetterOf("r_customwidth"), (Cmd::CommandOwner{.engine = true}));
}

// A window that a package's in_nograb keeps from the full screen is the package's change: the player's saved
// r_fullscreen stays the player's line until the package's correction of it, which leaves with the package.
TEST_F(Startup, FullscreenThatAPackagesNoGrabRefusesIsThePackagesChange)
{
    Set("r_fullscreen", "1");
    Cvar::AddFlags("r_fullscreen", Cvar::ARCHIVED);
    Cmd::ExecuteOwnedCommand("seta in_nograb 1", PACKAGE);
    const Util::ScopeGuard grab([] { Cmd::ExecuteOwnedCommand("set in_nograb 0", PACKAGE); });
    Start();
    EXPECT_THAT(log.Text(), HasSubstr("Fullscreen not allowed with in_nograb 1"));
    EXPECT_EQ(r_fullscreen->integer, 0);
    EXPECT_EQ(Cvar::SetterOf("r_fullscreen"), PACKAGE);
    const std::vector<Cvar::ArchivedCvar> saved = Cvar::ArchiveEntries();
    const auto entry =
        std::find_if(saved.begin(), saved.end(), [](const auto& line) { return line.name == "r_fullscreen"; });
    ASSERT_NE(entry, saved.end());
    EXPECT_EQ(entry->setter, PACKAGE);
}

// The anisotropy that a driver offers less of than a package asked for is the package's, corrected at once.
TEST_F(Startup, TheAnisotropyOfAPackagesValueIsCorrectedAsThePackages)
{
    Cmd::ExecuteOwnedCommand("seta r_ext_texture_filter_anisotropic 64", PACKAGE);
    Start();
    // As a hardware driver offers it, which no software rasterizer is given.
    const glconfig2_t offered = glConfig2;
    const Util::ScopeGuard restore([offered] { glConfig2 = offered; });
    glConfig2.anisotropicFiltering = true;
    glConfig2.anisotropyMax = 16;
    GL_TextureMode("GL_LINEAR_MIPMAP_LINEAR");
    EXPECT_EQ(r_ext_texture_filter_anisotropic->value, 16);
    EXPECT_EQ(Cvar::SetterOf("r_ext_texture_filter_anisotropic"), PACKAGE);
    EXPECT_THAT(Cvar::ArchiveText(), HasSubstr("seta r_ext_texture_filter_anisotropic 16"));
    Cmd::ExecuteOwnedCommand("set r_ext_texture_filter_anisotropic 4", PACKAGE);
}

// Mode 3 itself, as after a crash, is tried again when it asked for more than the plain context; what SDL kept of the
// refused request is not asked of the plain one.
TEST_F(Startup, ARefusedContextFallsBackToThePlainOneWithNothingOfTheRefusedRequest)
{
    Set("r_mode", "3");
    Set("r_glMajorVersion", "99");
    Set("r_glDebugProfile", "1");
    Set("r_ext_multisample", "4");
    Cvar::AddFlags("r_ext_multisample", Cvar::ARCHIVED);
    Start();
    EXPECT_THAT(log.Text(), HasSubstr("SDL_GL_CreateContext failed"));
    EXPECT_THAT(log.Text(), HasSubstr("Setting r_mode 3 failed, falling back on r_mode 3"));
    // Multisampling is not asked of the context, and so not what was refused. The fixture asks for a profile on the
    // older contexts.
    EXPECT_THAT(log.Text(), testing::ContainsRegex("refused: r_glMajorVersion 99, (r_glProfile [a-z]+, )?"
                                                   "r_glDebugProfile 1\n"));
    if (config.driverClass == GLDRV_OPENGL3) {
        GLint flags = -1;
        glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
        EXPECT_EQ(flags & GL_CONTEXT_FLAG_DEBUG_BIT, 0);
    }
    EXPECT_EQ(r_glMajorVersion->string, "");
    EXPECT_EQ(r_ext_multisample->integer, 0);
    EXPECT_THAT(Cvar::ArchiveText(), HasSubstr("seta r_ext_multisample 4\n"));
    EXPECT_EQ(config.windowWidth, 640);
}

// The fallback's window is windowed and has a border, also once the frames apply the window settings, although these
// were not what was refused, and the player's own settings stay the saved ones.
TEST_F(Startup, TheFallbackWindowStaysWindowedAndBorderedForThisRunOnly)
{
    for (const char* name : {"r_fullscreen", "r_noBorder"}) {
        Set(name, "0");
        Cvar::AddFlags(name, Cvar::ARCHIVED);
    }
    Set("r_mode", "20");
    for (const char* name : {"r_noBorder", "r_fullscreen"}) {
        SCOPED_TRACE(name);
        Set(name, "1");
        Restart();
        Draw([] {});
        Draw([] {});
        // The mode is all that was refused: no driver saw the rest.
        EXPECT_THAT(log.Take(), HasSubstr("refused: r_mode 20\n"));
        const Uint32 flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(GLimp_Window()));
        EXPECT_EQ(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS), 0u);
        EXPECT_EQ(host.inputRestarts, 0);
        EXPECT_EQ(Cvar_VariableIntegerValue(name), 0);
        EXPECT_THAT(Cvar::ArchiveText(), HasSubstr(Str::Format("seta %s 1\n", name)));
        Set(name, "0");
    }
}

TEST_F(Startup, SixteenColorBitsSkipTheTrueColorAttempts)
{
    Set("r_colorbits", "16");
    Set("r_depthbits", "16");
    Start();
    EXPECT_THAT(log.Text(), HasSubstr("Using 16 Color bits, 16 depth, 8 stencil display."));
    EXPECT_EQ(config.colorBitCount, 16);
    ExpectTestCard();
}

TEST_F(Startup, AfterACrashTheWindowIsSmallAndPlain)
{
    Start();
    Set("r_fullscreen", "1");
    Set("com_abnormalExit", "1");
    Restart();
    EXPECT_EQ(config.windowWidth, 640);
    EXPECT_EQ(r_fullscreen->integer, 0);
    EXPECT_EQ(Cvar_VariableIntegerValue("com_abnormalExit"), 0);
}

TEST_F(Startup, WithoutVideoItFailsAndCanBeTriedAgain)
{
    setenv("SDL_VIDEODRIVER", "none", true);
    EXPECT_FALSE(TryStart());
    setenv("SDL_VIDEODRIVER", "x11", true);
    EXPECT_THAT(log.Text(), HasSubstr("SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) FAILED"));
    Restart();
    ExpectTestCard();
}

TEST_F(Startup, ClassesCanBeForcedAndExtensionsRefused)
{
    Set("r_glForceDriver", "StandAlone");
    Set("r_glForceHardware", "r300");
    for (const char* name : {"r_ext_gpu_shader4", "r_ext_texture_float", "r_arb_uniform_buffer_object", "r_arb_sync",
                             "r_vboVertexSkinning"}) {
        Set(name, "0");
    }
    Start();

    EXPECT_THAT(log.Text(), HasSubstr("User has forced graphics driver class 'stand-alone'"));
    EXPECT_EQ(config.hardwareClass, GLHW_R300);
    EXPECT_THAT(log.Text(), HasSubstr("...ignoring GL_ARB_sync"));
    EXPECT_FALSE(config2.integerTextures || config2.floatTextures || config2.uniformBuffers || config2.gpuSkinning);
    ExpectTestCard();
}

// Asks the driver itself: the renderer's copy of the list is cut short at its buffer's size, which long lists pass.
bool DriverOffers(std::string_view extension, bool coreProfile)
{
    if (!coreProfile) {
        std::istringstream names(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
        return std::find(std::istream_iterator<std::string>(names), {}, extension) !=
               std::istream_iterator<std::string>();
    }
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        if (extension == reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i))) {
            return true;
        }
    }
    return false;
}

// A software rasterizer gets no anisotropic filtering; any other driver gets it exactly when it offers it. A forced
// hardware class picks the workarounds of a GPU family and changes neither: the driver still rasterizes where it did.
TEST_F(Startup, AnisotropicFilteringIsUsedWhereOfferedButNotOnASoftwareRasterizerWhateverItsForcedHardwareClass)
{
    constexpr const char* REFUSAL = "...not using anisotropic filtering on a software rasterizer";
    Start();
    const bool software = R_IsSoftwareRasterizer(config.rendererText);
    const bool offered = DriverOffers("GL_EXT_texture_filter_anisotropic", config2.coreProfile);
    EXPECT_EQ(r_ext_texture_filter_anisotropic->value, 4);
    if (software) {
        EXPECT_FALSE(config2.anisotropicFiltering);
        EXPECT_THAT(log.Text(), HasSubstr(REFUSAL));
        EXPECT_THAT(log.Text(), HasSubstr("...ignoring GL_EXT_texture_filter_anisotropic"));
    } else {
        EXPECT_EQ(config2.anisotropicFiltering, offered) << config.rendererText;
        EXPECT_THAT(log.Text(), Not(HasSubstr(REFUSAL)));
    }
    const bool used = config2.anisotropicFiltering;
    Stop();

    for (const auto& [forced, reported] : {std::pair{"generic", "'generic'"}, {"r300", "'ATI R300'"}}) {
        log.Take();
        Set("r_glForceHardware", forced);
        Start();
        EXPECT_THAT(log.Text(), HasSubstr(std::string("User has forced graphics hardware class ") + reported));
        EXPECT_EQ(config2.anisotropicFiltering, used) << forced;
        EXPECT_EQ(log.Text().find(REFUSAL) != std::string::npos, software) << forced;
        if (software) {
            EXPECT_THAT(log.Text(), HasSubstr("...ignoring GL_EXT_texture_filter_anisotropic")) << forced;
        }
        ExpectTestCard();
        Stop();
    }
}

TEST_F(Startup, TheDebugProfileLogsTheChosenKindOfMessage)
{
    Set("r_glDebugProfile", "1");
    Set("r_glDebugMode", "1");
    Set("r_logFile", "1");
    Start();
    glEnable(GL_RGBA);
    Draw([] {});
    TakeGLErrors();
    EXPECT_THAT(log.Text(), HasSubstr("DEBUG_TYPE_ERROR: severity: high msg: "));
    EXPECT_THAT(log.Take(), Not(HasSubstr("RE_BeginFrame")));

    Set("r_glDebugMode", "7");
    Draw([] {});
    EXPECT_THAT(log.Text(), HasSubstr("DEBUG_TYPE_OTHER: severity: med msg: --- RE_BeginFrame ---"));
}

TEST_F(Startup, TheRenderThreadFollowsCvarsSetBetweenFrames)
{
    Set("r_smp", "1");
    Set("r_glDebugProfile", "1");
    Set("r_glDebugMode", "7");
    Start();
    ASSERT_TRUE(config.renderThreadOn);
    constexpr const char* MARKER = "--- RB_ExecuteRenderCommands ---";

    Draw([] {});
    EXPECT_THAT(log.Take(), Not(HasSubstr(MARKER)));
    Set("r_logFile", "1");
    Draw([] {});
    EXPECT_THAT(log.Take(), HasSubstr(MARKER));
    Set("r_logFile", "0");
    Draw([] {});
    EXPECT_THAT(log.Take(), Not(HasSubstr(MARKER)));
}

// Without the wait at the start of a frame, the render thread draws while the main thread sets cvars.
TEST_F(Startup, TheRenderThreadDrawsWhileCvarsChange)
{
    Set("r_smp", "1");
    Set("r_ignoreGLErrors", "1");
    Start();
    for (int i = 0; i < 30; ++i) {
        re.RE_BeginFrame();
        FillWindow(Material(PLAIN));
        re.RE_EndFrame(nullptr, nullptr);
        Set("r_logFile", i % 2 ? "1" : "0");
        Set("r_textureMode", i % 2 ? "GL_LINEAR_MIPMAP_LINEAR" : "a text long enough to need a block of its own");
        Set("r_clear", i % 2 ? "1" : "0");
    }
    Set("r_ignoreGLErrors", "0");
    Set("r_textureMode", "GL_LINEAR_MIPMAP_LINEAR");
    ExpectTestCard();
}

TEST_F(Startup, ALevelChangeKeepsTheWindowButFollowsLatchedCvars)
{
    Set("r_smp", "1");
    Start();
    ASSERT_EQ(gl_screenShader, nullptr);

    Set("r_smp", "0");
    Set("r_bloom", "1");
    log.Take();
    Restart(false);
    EXPECT_THAT(log.Text(), Not(HasSubstr("Initializing OpenGL")));
    EXPECT_NE(gl_screenShader, nullptr);
    EXPECT_TRUE(config.renderThreadOn);
    EXPECT_NE(backEndData[1], nullptr);
    ExpectTestCard();

    Restart(true);
    EXPECT_THAT(log.Text(), HasSubstr("Render thread terminating"));
    EXPECT_FALSE(config.renderThreadOn);
    EXPECT_EQ(backEndData[1], nullptr);
}

TEST_F(Startup, CommandsTakeTheContextFromTheRenderThread)
{
    Set("r_smp", "1");
    Set("logs.logLevel.default", "debug");
    Start();
    for (const char* command : {"gfxinfo", "glsl_restart"}) {
        re.RE_BeginFrame();
        FillWindow(Material(PLAIN));
        re.RE_EndFrame(nullptr, nullptr);
        Execute(command);
        ExpectTestCard();
    }
    EXPECT_THAT(log.Text(), Not(HasSubstr("Having a compatibility profile")));
}

TEST_F(Startup, ShutdownLeavesNoWindowInputOrCommands)
{
    Start();
    const refexport_t entries = re;
    Stop();
    EXPECT_EQ(glConfig.windowWidth, 0);
    EXPECT_FALSE(host.inputRunning);
    EXPECT_FALSE(Cmd::CommandExists("gfxinfo"));

    Execute("minimize");
    entries.RE_BeginFrame();
    entries.RE_EndFrame(nullptr, nullptr);
    entries.RE_Shutdown(true);
}

TEST_F(Startup, WaveTablesHoldOnePeriod)
{
    Start();
    EXPECT_NEAR(tr.sinTable[256], 1, 1e-5);
    EXPECT_NEAR(tr.sinTable[1023], 0, 1e-5);
    EXPECT_EQ(tr.squareTable[511] - tr.squareTable[512], 2);
    for (const auto& [index, value] : {std::pair{64, 0.25f}, {256, 1}, {448, 0.25f}, {576, -0.25f}, {768, -1}}) {
        EXPECT_EQ(tr.triangleTable[index], value) << index;
    }
    EXPECT_THAT(s_noise_table, testing::Each(testing::AllOf(testing::Ge(-1), testing::Le(1))));
    EXPECT_THAT(s_noise_perm, testing::Contains(testing::Gt(NOISE_SIZE / 2)));
}

} // namespace
