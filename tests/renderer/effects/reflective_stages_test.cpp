// Stages lit by the light maps, in a world whose probes give them reflections.
#include "renderer/tr_world/probes.h"
#include "support/scene_test.h"

#include <sstream>

using namespace Support;
using testing::Each;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

class ReflectiveStages : public SceneTest {
protected:
    // A physical and a Phong stage side by side, both normal-mapped, whose pictures are red and green.
    ReflectiveStages()
    {
        Set("r_reflectionMapping", "1");
        AddFiles({{"red.tga", Picture::Filled(4, 4, RED).Tga()}, {"green.tga", Picture::Filled(4, 4, GREEN).Tga()}});
        AddScript("pbr { { diffuseMap red \n normalMap $flatimage \n physicalMap $blackimage \n } }\n"
                  "phong { { diffuseMap green \n normalMap $flatimage \n specularMap $blackimage \n } }");
    }

    void LoadPanels()
    {
        Content::World world = Room();
        world.main.surfaces.push_back(Content::Panel("pbr", {128, 64, 96}, {0, -64, 0}, {0, 0, -64}));
        world.main.surfaces.push_back(Content::Panel("phong", {128, 0, 96}, {0, -64, 0}, {0, 0, -64}));
        LoadWorld(world);
        Execute("buildcubemaps");
        ASSERT_TRUE(R_HasCubeProbes());
    }

    // The macros of each permutation of the light-mapping program that has been built.
    std::vector<std::string> BuiltPermutations() const
    {
        constexpr std::string_view PREFIX = "building lightMapping shader permutation with macro: ";
        std::vector<std::string> built;
        std::istringstream lines(log.Text());
        for (std::string line; std::getline(lines, line);) {
            if (const size_t at = line.find(PREFIX); at != std::string::npos) {
                built.push_back(line.substr(at + PREFIX.size()));
            }
        }
        return built;
    }

    void ExpectBothPanels()
    {
        const refdef_t camera = Camera();
        const Picture picture = DrawScene(camera);
        EXPECT_THAT(Seen(picture, camera, {128, 32, 64}), IsNear(Pixel{128, 0, 0}, 24));
        EXPECT_THAT(Seen(picture, camera, {128, -32, 64}), IsNear(Pixel{0, 128, 0}, 24));
    }
};

// Reflective specular and physical mapping rule each other out, so only Phong stages take the probes' reflections.
TEST_F(ReflectiveStages, PhysicalAndPhongStagesAreBothDrawnBesideProbes)
{
    LoadPanels();
    ExpectBothPanels();
}

// The texts ignore these macros when the setting is off, and the start builds no permutation with them.
TEST_F(ReflectiveStages, AFeatureThatTheSettingsSwitchOffIsNotAskedOfTheProgram)
{
    Set("logs.logLevel.default", "debug");
    const struct {
        const char* setting;
        const char* macro;
    } rows[] = {{"r_specularMapping", "USE_REFLECTIVE_SPECULAR"}, {"r_physicalMapping", "USE_PHYSICAL_MAPPING"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting);
        Set("r_specularMapping", "1");
        Set("r_physicalMapping", "1");
        Set(row.setting, "0");
        log.Take();
        LoadPanels();
        ExpectBothPanels();

        const std::vector<std::string> built = BuiltPermutations();
        EXPECT_THAT(built, Not(IsEmpty())); // the draws build what they use
        EXPECT_THAT(built, Each(Not(HasSubstr(row.macro))));
    }
}

// The light-mapped walls of the room have no specular map to reflect with, and so need no probes.
TEST_F(ReflectiveStages, OnlyStagesWithReflectiveSpecularLookForProbes)
{
    constexpr const char* LOOKUP = "--- R_FindTwoNearestCubeMaps ---";
    Set("r_reflectionMapping", "1");
    Set("r_glDebugProfile", "1");
    Set("r_glDebugMode", "7");
    AddScript("phong { diffuseMap $whiteimage \n normalMap $flatimage \n specularMap $blackimage \n }");
    Content::World world = Room();
    LoadWorld(world);
    Execute("buildcubemaps");
    ASSERT_TRUE(R_HasCubeProbes());
    Set("r_logFile", "1");
    log.Take();
    DrawScene(Camera());
    EXPECT_THAT(log.Take(), testing::Not(testing::HasSubstr(LOOKUP)));

    Set("r_logFile", "0");
    world.main.surfaces.push_back(Content::Panel("phong", {128, 0, 96}, {0, -64, 0}, {0, 0, -64}));
    LoadWorld(world);
    Execute("buildcubemaps");
    Set("r_logFile", "1");
    log.Take();
    DrawScene(Camera());
    EXPECT_THAT(log.Take(), testing::HasSubstr(LOOKUP));
}

} // namespace
