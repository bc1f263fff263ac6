// The meshes that gather a static light's world triangles, to light them or to cast their shadows in few draws.
#include "renderer/lights/light_test.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_world/light_cache.h"
#include "renderer/tr_world/records.h"
#include "renderer/tr_world/world.h"

#include <map>
#include <numeric>

using namespace Support;

namespace {

const Content::Entity SPOT = {{"light_target", "0 0 -340"}, {"light_right", "0 -900 0"}, {"light_up", "900 0 0"}};

using LightMeshes = LightTest;

int Sum(const std::map<std::string, int>& counts)
{
    return std::accumulate(counts.begin(), counts.end(), 0,
                           [](int sum, const auto& entry) { return sum + entry.second; });
}

// A shadow mesh is drawn with the material of its first caster, so it takes only those that cast alike.
TEST_F(LightMeshes, CastOnlyWithMaterialsThatCastAlike)
{
    Set("cg_shadows", "3");
    const std::string stages = "{ specularMap $blackimage \n diffuseMap $whiteimage \n }";
    AddScript("moved { deformVertexes move 40 40 0 sin 0 1 0.25 0 \n " + stages + " }\n" + "plain " + stages + "\n" +
              "open { cull none \n " + stages + " }\n" +
              "fence { { specularMap $blackimage \n diffuseMap $whiteimage \n alphaFunc GE128 \n } }");
    Content::World world = Hall({StaticLight({-110, 50, 170}, SPOT)});
    Content::AddBlock(world.main, "moved", {{-60, -60, 0}, {-40, -40, 80}});
    Content::AddBlock(world.main, "plain", {{40, -60, 0}, {60, -40, 80}});
    Content::AddBlock(world.main, "fence", {{40, 40, 0}, {60, 60, 80}});
    world.main.surfaces.push_back(Content::Panel("open", {-20, 20, 60}, {64, 0, 0}, {0, 64, 0})); // facing down
    LoadWorld(world);

    std::map<std::string, int> lit;
    std::map<std::string, int> cast;
    for (const lightInteractionMesh_t& mesh : tr.world->lights[0].cache->meshes) {
        (mesh.type == IA_LIGHT ? lit : cast)[mesh.material->name] += mesh.surface->numIndexes;
    }
    for (const char* name : {"moved", "open", "fence"}) {
        EXPECT_GT(cast[name], 0) << name;
        EXPECT_EQ(cast[name], lit[name]) << name;
    }
    EXPECT_EQ(Sum(cast), Sum(lit));
}

} // namespace
