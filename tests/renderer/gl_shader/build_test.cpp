// Building, binding and restarting the GPU programs, and the cache of their uniforms.
#include "gl_spy.h"

#include "core/scope_guard.h"
#include "renderer/gl_shader/compiler.h"
#include "renderer/gl_shader/deforms.h"
#include "renderer/gl_shader/manager.h"
#include "renderer/gl_shader/programs.h"
#include "renderer/shaders/builtin.h"
#include "renderer/tr_common/batch/deform.h"
#include "renderer/tr_common/batch/generators.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_shade/program_startup.h"
#include "support/drop.h"
#include "support/renderer_test.h"

#include <limits>

namespace {

using testing::HasSubstr;
using testing::Not;
using Settings = std::vector<std::pair<std::string, std::string>>;

// Makes a step with base 0, phase 0.5, frequency 2 and spread 1, so that tests vary just the
// function and the amplitude.
deformStage_t Wave(genFunc_t func, float amplitude)
{
    deformStage_t step;
    step.deformation = deform_t::Wave;
    step.deformationWave = {func, 0, amplitude, 0.5f, 2};
    step.deformationSpread = 1;
    return step;
}

// Fails the test when the driver has anything to say about a shader or a program.
class LogWatch {
public:
    // Taking the count also resets it, so each call reports the links since the one before.
    int TakeLinks() { return links.TakeCalls(); }

private:
    // The getters for shader and program logs have the same signature, so one pointer type serves
    // both. A log longer than the buffer is cut but still not empty, and so still fails the test.
    static void ExpectEmpty(GLuint object, PFNGLGETSHADERINFOLOGPROC getLog)
    {
        char text[1024] = "";
        getLog(object, sizeof(text), nullptr, text);
        EXPECT_STREQ(text, "");
    }

    // The count of this spy is not read; it is here for the check that its callback makes.
    GLSpy<glCompileShader> compiles{[](GLuint shader) { ExpectEmpty(shader, glGetShaderInfoLog); }};
    GLSpy<glLinkProgram> links{[](GLuint program) { ExpectEmpty(program, glGetProgramInfoLog); }};
};

// Settings and external texts shape the programs when the renderer starts, so the tests change
// them first and then call Start or Restart. A LogWatch or GLSpy is made after that point, to see
// just the calls under test.
class ProgramBuild : public Support::RendererTest {
protected:
    void SetAll(const Settings& settings)
    {
        for (const auto& [name, value] : settings) {
            Set(name, value);
        }
    }

    // Writes a full set of texts, all equal to the built-in ones except the named one, so a
    // failure can be put down to that one. A second call rewrites the whole set and so undoes the
    // earlier change. The texts are picked up by the next Start or Restart.
    void UseExternalTexts(const std::string& changedName, const std::string& changedText)
    {
        for (const auto& [name, text] : BuiltInShaders()) {
            external.Write(name, name == changedName ? changedText : text);
        }
        Set("shaderpath", external.Path());
    }

    Support::ScratchDirectory external;
};

TEST_F(ProgramBuild, EveryPermutationBuildsWithoutALog)
{
    // A permutation that needs a disabled feature is not built ahead of time, so the features are
    // switched on to get the full count.
    for (const char* feature : {"r_reliefMapping", "r_normalMapping", "r_deluxeMapping", "r_specularMapping",
                                "r_physicalMapping", "r_glowMapping", "r_rimLighting", "r_reflectionMapping", "r_bloom",
                                "r_liquidMapping", "r_ssao", "r_FXAA", "r_dynamicLight"}) {
        Set(feature, "1");
    }
    Start();
    // The expected sum presumes GPU skinning. A driver without it stops here instead of failing on
    // a number that is hard to read.
    ASSERT_TRUE(glConfig2.gpuSkinning);

    // Made after Start, so that links made while starting do not count.
    LogWatch watch;
    // The sum expected from this call is 374 links, one for each permitted permutation without
    // deforms.
    gl_shaderManager.buildAll();

    // generic, lightMapping, shadowFill, reflection, fogMorva3, heatHaze, liquid, and 15 without macros.
    EXPECT_EQ(watch.TakeLinks(), 42 + 288 + 6 + 12 + 3 + 4 + 4 + 15);
}

TEST_F(ProgramBuild, EveryForwardLightingPermutationBuildsWithoutALog)
{
    // The value -1 for r_dynamicLight selects forward lighting; with 1 these programs are not
    // created and the pointers used below would be null.
    SetAll({{"r_dynamicLight", "-1"}, {"cg_shadows", "6"}, {"r_softShadows", "2"}, {"r_reliefMapping", "1"}});
    Start();

    LogWatch watch;
    // The 32 indices cover the combinations of five macros. Each program links 24 of them: the
    // other 8 are passed over without an exception, as happens when two macros exclude each other,
    // since 32 / 4 combinations hold both.
    for (int macroIndex = 0; macroIndex < 32; macroIndex++) {
        gl_shaderManager.buildPermutation(gl_forwardLightingShader_omniXYZ, macroIndex, 0);
        gl_shaderManager.buildPermutation(gl_forwardLightingShader_projXYZ, macroIndex, 0);
        gl_shaderManager.buildPermutation(gl_forwardLightingShader_directionalSun, macroIndex, 0);
    }
    EXPECT_EQ(watch.TakeLinks(), 3 * 24);
}

TEST_F(ProgramBuild, EverySettingGivesTextsThatBuildWithoutALog)
{
    // Each row adds to those before it.
    const Settings rows[] = {
        {{"r_dynamicLight", "-1"}, {"r_reliefMapping", "1"}, {"r_liquidMapping", "1"}, {"r_ssao", "1"}},
        {{"cg_shadows", "2"}, {"r_parallelShadowSplits", "0"}, {"r_showLightMaps", "1"}},
        {{"cg_shadows", "5"},
         {"r_softShadows", "2"},
         {"r_lightBleedReduction", "0.2"},
         {"r_showLightMaps", "0"},
         {"r_showDeluxeMaps", "1"},
         {"r_parallelShadowSplits", "4"},
         {"r_showParallelShadowSplits", "1"}},
        {{"cg_shadows", "6"}, {"r_softShadows", "6"}, {"r_showDeluxeMaps", "0"}, {"r_showNormalMaps", "1"}},
        {{"r_evsmPostProcess", "1"},
         {"r_debugShadowMaps", "1"},
         {"r_ext_texture_rg", "0"},
         {"r_showNormalMaps", "0"},
         {"r_showMaterialMaps", "1"},
         {"r_halfLambertLighting", "0"},
         {"r_wrapAroundLighting", "0.5"}},
        {{"r_dynamicLight", "1"},
         {"r_showLightTiles", "1"},
         {"r_showMaterialMaps", "0"},
         {"r_ext_gpu_shader4", "0"},
         {"r_arb_uniform_buffer_object", "0"},
         {"r_arb_texture_gather", "0"},
         {"r_wrapAroundLighting", "0"},
         {"r_normalMapping", "0"},
         {"r_specularMapping", "0"},
         {"r_physicalMapping", "0"},
         {"r_glowMapping", "0"}},
    };
    for (const Settings& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row));
        SetAll(row);
        // The texts are generated from the settings, so a row has no effect on the programs before
        // this restart.
        Restart();

        const LogWatch watch;
        // The list is made anew for each row, because a restart replaces the programs behind these
        // pointers and may leave some of them null.
        const std::initializer_list<GLShader*> programs = {gl_lightMappingShader,
                                                           gl_forwardLightingShader_omniXYZ,
                                                           gl_forwardLightingShader_projXYZ,
                                                           gl_forwardLightingShader_directionalSun,
                                                           gl_shadowFillShader,
                                                           gl_debugShadowMapShader,
                                                           gl_liquidShader,
                                                           gl_ssaoShader,
                                                           gl_depthtile1Shader,
                                                           gl_lighttileShader};
        for (GLShader* program : programs) {
            // A program that the settings of this row do not call for is null.
            if (program) {
                // This is the index with just the highest macro bit set: five macros give 32 / 2 =
                // 16. Without macros it is 1 / 2 = 0, and permutation 0 is simply asked for twice.
                const int lastMacro = (1 << program->CompileMacros().size()) / 2;
                ASSERT_NO_THROW(gl_shaderManager.buildPermutation(program, 0, 0)) << log.Text();
                ASSERT_NO_THROW(gl_shaderManager.buildPermutation(program, lastMacro, 0)) << log.Text();
            }
        }
    }
}

// Mesa offers none of the extensions below the versions that have them, so the drivers that need these lines are not
// at hand.
TEST_F(ProgramBuild, TheVersionLineRequiresExtensionsOnlyBelowTheVersionsThatHaveThem)
{
    Start();
    // The rows below overwrite the driver's values in the global glConfig2. The guard puts them
    // back before the fixture is torn down.
    const glconfig2_t saved = glConfig2;
    const Util::ScopeGuard restore([&] { glConfig2 = saved; });

    // At version 120 the extension line needs both enabled and supported. From 130 on the macro is
    // defined without a require line, even when the driver does not list the extension. The last
    // row shows that a disabled extension adds nothing, supported or not.
    const struct {
        int version;
        bool core, enabled, supported;
        const char* text;
    } cases[] = {
        {120, false, true, true,
         "#version 120 \n#extension GL_EXT_gpu_shader4 : require\n#define HAVE_EXT_gpu_shader4 1\n"},
        {120, false, true, false, "#version 120 \n"},
        {120, false, false, true, "#version 120 \n"},
        {130, false, true, false, "#version 130 \n#define HAVE_EXT_gpu_shader4 1\n"},
        {150, false, true, false, "#version 150 compatibility\n#define HAVE_EXT_gpu_shader4 1\n"},
        {450, true, false, true, "#version 450 core\n"},
    };
    for (const auto& row : cases) {
        glConfig2.glslVersion = row.version;
        glConfig2.coreProfile = row.core;
        std::string text = GenVersionDeclaration();
        text.resize(text.find('\n') + 1); // the extensions of this driver follow
        // The argument 130 is the version from which the feature counts as part of the language,
        // so no extension has to be required.
        addExtension(text, row.enabled, 130, row.supported, "EXT_gpu_shader4");
        EXPECT_EQ(text, row.text);
    }
}

TEST_F(ProgramBuild, TheTextsThatNoProgramLoadsBuildToo)
{
    Start();
    // The count changes as soon as a text is added or removed, which is the cue to check whether
    // the stems below still cover the texts without a program.
    EXPECT_EQ(BuiltInShaders().size(), 60u);

    const LogWatch watch;
    const auto compile = [](const std::string& name, const std::string& stageHeader, GLenum type) {
        // GLSL accepts nothing but comments and white space ahead of #version, so the version
        // declaration has to open the header.
        const GLHeader header{"all", GenVersionDeclaration() + stageHeader + GenEngineConstants()};
        return CompileShader(name, GenBuildDefinitions() + GetShaderText(name), {&header}, type);
    };
    for (const std::string stem : {"glsl/dispersion_C", "glsl/refraction_C", "glsl/volumetricFog"}) {
        EXPECT_NO_THROW(
            LinkProgram(glCreateProgram(), {compile(stem + "_vp.glsl", GenVertexHeader(), GL_VERTEX_SHADER),
                                            compile(stem + "_fp.glsl", GenFragmentHeader(), GL_FRAGMENT_SHADER)}))
            << log.Text();
    }
}

// A sampler type missing from this list would be taken for an ordinary uniform by the test below,
// and its location looked for among those the program sets.
bool IsSampler(GLenum type)
{
    constexpr GLenum SAMPLERS[] = {GL_SAMPLER_2D,
                                   GL_SAMPLER_3D,
                                   GL_SAMPLER_CUBE,
                                   GL_SAMPLER_2D_SHADOW,
                                   GL_SAMPLER_2D_ARRAY,
                                   GL_SAMPLER_BUFFER,
                                   GL_INT_SAMPLER_2D,
                                   GL_INT_SAMPLER_3D,
                                   GL_UNSIGNED_INT_SAMPLER_2D,
                                   GL_UNSIGNED_INT_SAMPLER_3D};
    return std::ranges::find(SAMPLERS, type) != std::end(SAMPLERS);
}

// A uniform that nothing sets reads 0, so a text may only use those that its program can set.
TEST_F(ProgramBuild, TextsUseOnlyTheUniformsOfTheirPrograms)
{
    SetAll(
        {{"r_bloom", "1"}, {"r_liquidMapping", "1"}, {"r_ssao", "1"}, {"r_FXAA", "1"}, {"r_reflectionMapping", "1"}});
    // Tiled lighting and forward lighting exclude each other, so it takes both values to reach the
    // programs of each.
    for (const char* dynamicLight : {"1", "-1"}) {
        Set("r_dynamicLight", dynamicLight);
        Restart();
        const std::initializer_list<GLShader*> programs = {gl_genericShader,
                                                           gl_lightMappingShader,
                                                           gl_forwardLightingShader_omniXYZ,
                                                           gl_forwardLightingShader_projXYZ,
                                                           gl_forwardLightingShader_directionalSun,
                                                           gl_depthtile1Shader,
                                                           gl_depthtile2Shader,
                                                           gl_lighttileShader,
                                                           gl_shadowFillShader,
                                                           gl_reflectionShader,
                                                           gl_skyboxShader,
                                                           gl_fogMorva3Shader,
                                                           gl_fogGlobalShader,
                                                           gl_heatHazeShader,
                                                           gl_screenShader,
                                                           gl_portalShader,
                                                           gl_contrastShader,
                                                           gl_cameraEffectsShader,
                                                           gl_blurXShader,
                                                           gl_blurYShader,
                                                           gl_debugShadowMapShader,
                                                           gl_liquidShader,
                                                           gl_motionblurShader,
                                                           gl_ssaoShader,
                                                           gl_fxaaShader};
        for (GLShader* program : programs) {
            if (!program) {
                continue;
            }
            // Clears macros left set on the program, so that the check runs on the permutation
            // without macros. Uniforms used just under a macro are not seen here.
            program->DisableAllMacros();
            // Binding builds the permutation if need be, so CurrentProgram has a linked program to
            // inspect.
            program->BindProgram(0);
            const shaderProgram_t& linked = *program->CurrentProgram();
            GLint count = 0;
            // GL lists active uniforms, that is those left after linking. One that is declared but
            // has no effect on the result need not appear.
            glGetProgramiv(linked.program, GL_ACTIVE_UNIFORMS, &count);
            for (GLuint i = 0; i < static_cast<GLuint>(count); i++) {
                char name[256] = "";
                GLint size = 0;
                GLenum type = 0;
                GLint block = -1;
                glGetActiveUniform(linked.program, i, sizeof(name), nullptr, &size, &type, name);
                // GLEW leaves the pointer null when the driver lacks the function. The block then
                // stays -1, and the uniform is treated as one outside a block.
                if (glGetActiveUniformsiv) {
                    glGetActiveUniformsiv(linked.program, 1, &i, GL_UNIFORM_BLOCK_INDEX, &block);
                }
                // Members of uniform blocks and the built-in gl_ uniforms have no location to
                // compare, and samplers are not part of this check.
                if (IsSampler(type) || block != -1 || std::string_view(name).starts_with("gl_")) {
                    continue;
                }
                // Comparing locations instead of names also works for arrays: GL reports them as
                // "name[0]", and that name yields the location of the first element.
                EXPECT_THAT(linked.uniformLocations, testing::Contains(glGetUniformLocation(linked.program, name)))
                    << program->ProgramName() << " reads " << name;
            }
        }
    }
}

TEST_F(ProgramBuild, ABindBuildsAPermutationThatTheSettingsDisable)
{
    // With these settings the light mapping permutation is not built in advance. The lazy value 1
    // moves the building from Start to RE_EndRegistration, as the log message shows on either side
    // of that call.
    SetAll({{"r_vertexLighting", "1"},
            {"r_normalMapping", "0"},
            {"r_deluxeMapping", "0"},
            {"r_specularMapping", "0"},
            {"r_physicalMapping", "0"},
            {"r_lazyShaders", "1"}});
    Start();
    EXPECT_FALSE(log.Contains("glsl shaders took"));
    re.RE_EndRegistration();
    EXPECT_TRUE(log.Contains("glsl shaders took"));

    LogWatch watch;
    gl_lightMappingShader->BindProgram(0);
    // The permutation without macros was built at the end of registration, so binding it links
    // nothing.
    EXPECT_EQ(watch.TakeLinks(), 0);

    // The setter picks a permutation that the settings left out; the next bind has to link it on
    // the spot.
    gl_lightMappingShader->SetLightMapping(true);
    gl_lightMappingShader->BindProgram(0);
    // Setting a uniform at once shows that a permutation built on demand has its uniform storage
    // ready as well.
    gl_lightMappingShader->SetUniform_Color(glm::vec4(1));
    EXPECT_EQ(watch.TakeLinks(), 1);
}

TEST_F(ProgramBuild, ConflictingMacrosAreRefused)
{
    Start();
    gl_lightMappingShader->SetReflectiveSpecular(true);
    gl_lightMappingShader->SetPhysicalMapping(true);
    // The setters accept the conflicting pair; it is the bind that throws. Each macro name in the
    // message is followed by a space, hence the one before the closing quote.
    EXPECT_THAT([] { gl_lightMappingShader->BindProgram(0); },
                testing::ThrowsMessage<ShaderException>(
                    testing::StrEq("Invalid shader configuration: shader = 'lightMapping', "
                                   "macros = 'USE_REFLECTIVE_SPECULAR USE_PHYSICAL_MAPPING '")));
}

// Carries the failure to the thread that executes render commands. The two macros exclude each
// other, so the bind throws and the return is not reached.
struct BindConflictCommand final : RenderCommand {
    const RenderCommand* ExecuteSelf() const override
    {
        gl_heatHazeShader->SetVertexAnimation(true);
        gl_heatHazeShader->SetVertexSprite(true);
        gl_heatHazeShader->BindProgram(0);
        return CommandAfter(this);
    }
};

TEST_F(ProgramBuild, AFailureOnTheRenderThreadIsAFatalErrorOfTheMainThread)
{
    // The threadsafe style runs the test program again for the child instead of going on from a
    // fork, which would copy just the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Set("r_smp", "1");
    // Start is inside the lambda so that the renderer and its render thread are created in the
    // child process that is expected to exit.
    const auto drawBadly = [this] {
        Start();
        Draw([] { AllocateRenderCommand<BindConflictCommand>(); });
    };
    EXPECT_EXIT(drawBadly(), testing::ExitedWithCode(1), "Invalid shader configuration: shader = 'heatHaze'");
}

TEST_F(ProgramBuild, ATenthMacroDrops)
{
    // The light mapping program already registers nine macros, so the one added here is the tenth.
    // Its base is initialized second, after those nine are in place. The limit matches the nine
    // macro words in the header of a cached binary.
    struct Crowded : GLShader_lightMapping, GLCompileMacro_USE_SHADOWING {
        Crowded() : GLShader_lightMapping(&gl_shaderManager), GLCompileMacro_USE_SHADOWING(this) {}
    };
    // Registration happens in the constructor, so the drop comes without a started renderer.
    EXPECT_EQ(Support::DropMessage([] { const Crowded program; }),
              "Can't register more than 9 compile macros for a single shader");
}

TEST_F(ProgramBuild, AttributesFollowMacrosAndColorGenerators)
{
    Start();
    gl_genericShader->SetVertexSkinning(true);
    gl_genericShader->BindProgram(0);
    // The mask 0x27 has bits 0, 1, 2 and 5 set, with no bit for the vertex color.
    EXPECT_EQ(gl_genericShader->GetActiveVertexAttribs(), 0x27u);
    // An alpha taken from the vertex needs the color attribute even though the color itself is
    // constant. That adds bit 3: 0x27 + 0x08 = 0x2F.
    gl_genericShader->SetUniform_ColorModulate(colorGen_t::Constant, alphaGen_t::OneMinusVertex);
    EXPECT_EQ(gl_genericShader->GetActiveVertexAttribs(), 0x2Fu);
    // Constant generators must also clear the bit again, or the attribute would stay requested
    // after the stage that needed it.
    gl_genericShader->SetUniform_ColorModulate(colorGen_t::Constant, alphaGen_t::Constant);
    EXPECT_EQ(gl_genericShader->GetActiveVertexAttribs(), 0x27u);
}

TEST_F(ProgramBuild, OnlyChangedUniformsAndArraysReachGL)
{
    Start();
    GLShader_generic& program = *gl_genericShader;
    // Bound before the spies exist, so that the expected count of glUseProgram calls is 0 even
    // though setAll binds each time.
    program.BindProgram(0);

    GLSpy<glUniform4f> vectors;
    GLSpy<glUniform4fv> arrays;
    GLSpy<glUniformMatrix4fv> matrices;
    GLSpy<glUseProgram> uses;
    // Sets one vector, two matrices and one array, and returns the GL calls made for each kind in
    // the order vectors, matrices, arrays. Taking the counts resets them for the next call.
    const auto setAll = [&](float value) {
        const glm::vec4 bone[2] = {};
        program.BindProgram(0);
        program.SetUniform_Color(glm::vec4(0, 0, 0, value));
        program.SetUniform_TextureMatrix(glm::mat4(value));
        program.SetUniform_ModelViewProjectionMatrix(glm::mat4(value));
        program.SetUniform_Bones(bone);
        return std::array{vectors.TakeCalls(), matrices.TakeCalls(), arrays.TakeCalls()};
    };

    // A fresh program has zeros in GL and in the cache, and -0.0f compares equal to 0, so neither
    // the vector nor the matrices are sent. The array is sent each time, whatever it holds.
    EXPECT_EQ(setAll(-0.0f), (std::array{0, 0, 1}));
    EXPECT_EQ(setAll(1), (std::array{1, 2, 1}));
    // The same values again cause no call except the one for the array.
    EXPECT_EQ(setAll(1), (std::array{0, 0, 1}));
    EXPECT_EQ(uses.TakeCalls(), 0);

    // Each permutation has values of its own.
    program.SetAlphaTesting(true);
    // The other permutation still holds zeros, so the value 1 has to be sent once more although
    // the first one already has it.
    EXPECT_EQ(setAll(1), (std::array{1, 2, 1}));
    program.SetAlphaTesting(false);
    // Back on the first permutation, its own cached values still match what GL holds for it.
    EXPECT_EQ(setAll(1), (std::array{0, 0, 1}));
}

TEST_F(ProgramBuild, ExternalTextsAreUsedWhateverTheirLineEnds)
{
    // The replacement paints green whatever the texture, so a red image drawn green shows that the
    // external text is in use.
    UseExternalTexts("glsl/generic_fp.glsl",
                     "DECLARE_OUTPUT(vec4)\r\nvoid main() { outputColor = vec4(0.0, 1.0, 0.0, 1.0); }\r\n");
    // This text differs from the built-in one in its line ends alone, so it must not be reported
    // as different.
    std::string withCarriageReturns;
    for (const char c : std::string_view(GetInternalShader("glsl/generic_vp.glsl"))) {
        withCarriageReturns += c == '\n' ? "\r\n" : std::string(1, c);
    }
    external.Write("glsl/generic_vp.glsl", withCarriageReturns);
    AddFiles({{"gfx/red.tga", Support::Picture::Filled(4, 4, Support::RED).Tga()}});
    Start();

    EXPECT_TRUE(log.Contains("External shaders in use."));
    EXPECT_TRUE(log.Contains("differs from built-in shader: " + external.Path("glsl/generic_fp.glsl")));
    EXPECT_FALSE(log.Contains("differs from built-in shader: " + external.Path("glsl/generic_vp.glsl")));
    EXPECT_EQ(Draw([&] { FillWindow(Material("gfx/red")); }).At(10, 10), Support::GREEN);
    // Binaries made from external texts are not written to the cache.
    EXPECT_FALSE(fs.Home().Exists("glsl"));
}

TEST_F(ProgramBuild, BrokenExternalTextsFallBackToTheBuiltInOnes)
{
    // The cases cover a fragment and a vertex text that do not compile, one that compiles but
    // lacks the function the others call, and one that is empty.
    const std::array<std::array<std::string, 3>, 4> cases = {{
        {"glsl/generic_fp.glsl", "nonsense\n", "Couldn't compile fragment shader: generic"},
        {"glsl/deformVertexes_vp.glsl", "nonsense\n", "Couldn't compile vertex shader: deformVertexes"},
        {"glsl/deformVertexes_vp.glsl", "void Other() {}\n", "Shaders failed to link!"},
        {"glsl/blurY_vp.glsl", "", "Shader from file is empty: "},
    }};
    // With r_lazyShaders 0 the restart builds the programs itself, so a broken text shows up there
    // and the built-in ones can take over. The other settings cut down the permutations that each
    // restart has to build.
    SetAll({{"r_lazyShaders", "0"},
            {"r_vertexLighting", "1"},
            {"r_normalMapping", "0"},
            {"r_deluxeMapping", "0"},
            {"r_specularMapping", "0"},
            {"r_physicalMapping", "0"}});
    AddFiles({{"gfx/red.tga", Support::Picture::Filled(4, 4, Support::RED).Tga()}});

    for (const auto& [name, text, message] : cases) {
        SCOPED_TRACE(message);
        UseExternalTexts(name, text);
        // Empties the log, so that messages of the case before cannot satisfy the checks below.
        log.Take();
        Restart();
        EXPECT_TRUE(log.Contains("External shaders failed: " + message));
        EXPECT_TRUE(log.Contains("Now using built-in shaders because external shaders failed."));
        EXPECT_EQ(Draw([&] { FillWindow(Material("gfx/red")); }).At(10, 10), Support::RED);
    }
}

TEST_F(ProgramBuild, AFailedBuildLeavesThePermutationUnbuilt)
{
    // Lazy building is left at its default here, so Start succeeds and the broken text is compiled
    // at the first bind.
    UseExternalTexts("glsl/skybox_fp.glsl", "nonsense\n");
    Start();
    EXPECT_THROW(gl_skyboxShader->BindProgram(0), ShaderException);
    // The second bind has to fail as well. If the first had marked the permutation as built, this
    // one would go on with an unusable program.
    EXPECT_THROW(gl_skyboxShader->BindProgram(0), ShaderException);
    EXPECT_TRUE(log.Contains("   0: #line 0\n   1: nonsense\n"));
}

// A rotgrow step that the deform text cannot compile, or that compiles but does not link.
TEST_F(ProgramBuild, AMaterialWhoseDeformsDoNotBuildIsDrawnWithoutThem)
{
    const std::string builtIn = GetInternalShader("glsl/deformVertexes_vp.glsl");
    const std::string rotGrow = "#define DSTEP_ROTGROW(";
    // Begins at the newline that ends the macro's line, so head + rest is the built-in text
    // without that macro. This needs the macro to fit on one line. If it were gone from the text,
    // substr would throw.
    const std::string rest = builtIn.substr(builtIn.find('\n', builtIn.find(rotGrow)));
    const std::string head = builtIn.substr(0, builtIn.find(rotGrow));
    // In the first case the macro is missing, so the step does not compile. In the second it calls
    // a function that is declared but not defined, which compiles and fails at the link.
    const std::array<std::array<std::string, 2>, 2> cases = {{
        {head + rest, "Material 'grown' is drawn without its vertex deforms: Couldn't compile vertex shader"},
        {head + "float Undefined();\n" + rotGrow + "X, Y, Z) work.a = Undefined();" + rest,
         "drawn without their vertex deforms by program 'generic': Shaders failed to link!"},
    }};
    AddFiles({{"scripts/grown.shader", "grown\n{\n cull none\n deformVertexes rotgrow 1 1 1\n {\n map $whiteimage\n"
                                       " rgbGen vertex\n }\n}\n"}});
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        UseExternalTexts("glsl/deformVertexes_vp.glsl", text);
        Restart();
        // The texts are broken just for a rotgrow step, so building the programs without deforms
        // succeeds and does not trigger the fallback to the built-in texts.
        EXPECT_TRUE(log.Contains("External shaders in use."));
        log.Take();
        const int material = Material("grown");
        // The log is checked after the draw, because the link error needs the generic program to
        // be linked with the material's deform.
        const Support::Picture picture = Draw([&] { FillWindow(material); });
        EXPECT_EQ(picture.At(10, 10), Support::WHITE);
        EXPECT_TRUE(log.Contains(message));
    }
}

TEST_F(ProgramBuild, ARestartKeepsDeformedMaterialsAndFreesTheOldPrograms)
{
    // The wave has base 1 and amplitude 0, so the move is a constant 100 units along x at any
    // time. A window fill then begins at x = 100: 95 is black and 105 is white.
    AddFiles({{"scripts/moved.shader",
               "moved\n{\n cull none\n deformVertexes move 100 0 0 sin 1 0 0 0\n {\n map $whiteimage\n }\n}\n"}});
    Start();
    const int material = Material("moved");
    const Support::Picture before = Draw([&] { FillWindow(material); });
    EXPECT_EQ(before.At(95, 10), Support::BLACK);
    EXPECT_EQ(before.At(105, 10), Support::WHITE);

    GLSpy<glDeleteProgram> deletions;
    // The material handle from before the restart is used again below, so its deform has to be
    // valid for the new programs too.
    Execute("glsl_restart");
    EXPECT_GE(deletions.TakeCalls(), 1);
    EXPECT_EQ(Draw([&] { FillWindow(material); }).CountDifferences(before), 0);
}

TEST_F(ProgramBuild, ProgramsAreOutdatedOnlyByTheSettingsTheyDependOn)
{
    Start();
    Restart(false);
    EXPECT_TRUE(GLSL_AreGPUShadersCurrent());
    EXPECT_EQ(gl_screenShader, nullptr);

    // Bloom calls for the screen program, and -1 replaces the tiled lighting programs by the
    // forward ones. The restart has to create the former and drop the latter.
    SetAll({{"r_bloom", "1"}, {"r_dynamicLight", "-1"}});
    Restart(false);
    EXPECT_NE(gl_screenShader, nullptr);
    EXPECT_NE(gl_forwardLightingShader_omniXYZ, nullptr);
    EXPECT_EQ(gl_lighttileShader, nullptr);
}

TEST_F(ProgramBuild, EqualDeformsShareAnIndexAndBadStepsAreLeftOut)
{
    Start();
    const deformStage_t good = Wave(genFunc_t::Sin, 4);
    // Traced from Wave: phase 0.5, spread 1 and frequency 2 go into DSTEP_SIN, base 0 and
    // amplitude 4 into DSTEP_MODIFY_POS.
    EXPECT_EQ(BuildDeformSteps({&good, 1}),
              "#define DEFORM_STEPS DSTEP_LOAD_POS(1.0, 1.0, 1.0) DSTEP_SIN(0.500000, 1.000000, 2.000000) "
              "DSTEP_LOAD_NORM(1.0, 1.0, 1.0) DSTEP_MODIFY_POS(0.000000, 4.000000, 1.0) ");

    // Index 0 stands for no deform, so a usable step must get a higher one.
    const int index = gl_shaderManager.getDeformShaderIndex(&good, 1);
    EXPECT_GT(index, 0);
    EXPECT_THAT(log.Take(), Not(HasSubstr("Ignoring a vertex deform")));

    // A wave without a function has nothing to evaluate, and an infinite amplitude cannot be
    // written as a GLSL number. Both are left out, and just the last step remains.
    const deformStage_t mixed[] = {Wave(genFunc_t::None, 4),
                                   Wave(genFunc_t::Sin, std::numeric_limits<float>::infinity()), good};
    // What remains equals the single step registered above, so the same index comes back and no
    // further deform is added.
    EXPECT_EQ(gl_shaderManager.getDeformShaderIndex(mixed, 3), index);
    // Without the good step nothing remains, which is the same as having no deform.
    EXPECT_EQ(gl_shaderManager.getDeformShaderIndex(mixed, 2), 0);
    EXPECT_THAT(log.Take(), HasSubstr("Ignoring a vertex deform"));
}

TEST_F(ProgramBuild, EveryKindOfDeformBuildsWithoutALog)
{
    Start();
    // The count is not taken; the watch works through its callbacks, which fail the test on any
    // compile or link log.
    const LogWatch watch;
    std::vector<deformStage_t> steps;
    for (const deform_t kind : {deform_t::Wave, deform_t::Normal, deform_t::Bulge, deform_t::Move, deform_t::RotGrow}) {
        // The largest negative float is finite, so the step is kept. Written out it has 39 digits
        // before the point, which tries the text generation with very long numbers.
        steps.push_back(Wave(genFunc_t::Noise, -std::numeric_limits<float>::max()));
        steps.back().deformation = kind;
    }
    // The five steps form one deform, so a single text has to hold them all together. The index is
    // resolved first, and the bind then links the generic program with it.
    gl_genericShader->BindProgram(gl_shaderManager.getDeformShaderIndex(steps.data(), static_cast<int>(steps.size())));
}

} // namespace
