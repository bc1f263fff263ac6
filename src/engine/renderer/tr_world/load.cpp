// Loads a world file, step by step.
#include "renderer/tr_world/load.h"

#include "core/error.h"
#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/globals/hunk_usage.h"
#include "renderer/tr_common/globals/ref_file.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_world/light_cache.h"
#include "renderer/tr_world/load_steps.h"
#include "renderer/tr_world/records.h"

// Holds the one loaded world and fills it from a world file. RE_LoadWorldMap resets the shared
// state in `tr`, reads the file, checks its header and runs the load steps in a fixed order.
// tr.world stays null until all of them are done, so the steps work on the world they are handed,
// and code that tests tr.world does not meet a half-filled one.
world_t s_worldData;

namespace {

// Until a sky material says otherwise.
constexpr glm::vec3 DEFAULT_SUN_DIRECTION(0.45f, 0.3f, 0.9f);

std::string_view BaseName(std::string_view path)
{
    // Without a slash rfind returns npos, and adding 1 wraps it to 0, which keeps the whole path.
    // "maps/a.b.bsp" gives "a.b", as only the last extension is cut.
    const std::string_view fileName = path.substr(path.rfind('/') + 1);
    return fileName.substr(0, fileName.rfind('.'));
}

void CheckHeader(const WorldFile::Reader& file, Util::ByteSpan bytes, const char* name)
{
    // The version comes first, since the lumps below can only be read from a header of known
    // layout.
    if (!file.HasKnownVersion()) {
        Sys::Drop("RE_LoadWorldMap: %s has wrong version number (%i should be %i for Kd or %i for Mv3)", name,
                  file.Version(), WorldFile::VERSION_KD, WorldFile::VERSION_MV3);
    }
    // The entity text is taken with a bounded copy, which has its own words for a negative length.
    if (Util::ByteReader(bytes).At<WorldFile::Header>(0).lumps[WorldFile::LUMP_ENTITIES].filelen < 0) {
        Sys::Drop("Mv_strncpyz: destsize < 1");
    }
    file.CheckLumpRanges();
}

void LoadMaterials(const WorldFile::Reader& file, world_t& world)
{
    Log::Debug("...loading shaders");
    R_RequireWholeRecords(file, world, {WorldFile::LUMP_MATERIALS});
    // Copied because the file's contents are held by a local of RE_LoadWorldMap, while the world
    // stays in use after it.
    world.shaders = R_HunkCopy(file.Materials());
    for (const WorldFile::Material& material : world.shaders) {
        Log::Debug("loading shader: '%s'", material.name);
    }
}

// So that nothing counts as seen by the first view.
void ResetViewStamps(world_t& world)
{
    for (bspSurface_t& surface : world.surfaces) {
        surface.viewVisitStamp = -1;
    }
    for (bspNode_t& node : world.nodes) {
        node.visMarks[0] = -1;
    }
}

void LoadWorld(const WorldFile::Reader& file, world_t& world)
{
    R_LoadEntities(file, world);
    LoadMaterials(file, world);
    // With vertex lighting the lightmap step is skipped and the world keeps its empty defaults.
    if (!r_vertexLighting->integer) {
        R_LoadLightmaps(file, world);
    }
    R_LoadPlanes(file, world);
    R_LoadSurfaces(file, world);
    R_LoadMarkSurfaces(file, world);
    R_LoadNodesAndLeaves(file, world);
    R_LoadSubmodels(file, world);
    R_LoadFogs(file, world);
    R_LoadVisibility(file, world);
    R_LoadLightGrid(file, world);
    R_CreateWorldBuffers(world);
    // Walks the surfaces and nodes, so it has to follow the steps that create them.
    ResetViewStamps(world);
    R_PrecacheWorldLights();
}

} // namespace

void R_RequireWholeRecords(const WorldFile::Reader& file, const world_t& world,
                           std::initializer_list<WorldFile::Lump> lumps)
{
    for (const WorldFile::Lump lump : lumps) {
        if (!file.HasWholeRecords(lump)) {
            // The message uses world.name, which must therefore be set before any load step runs.
            Sys::Drop("LoadMap: funny lump size in %s", world.name);
        }
    }
}

// Only the pointer is kept, so the caller must keep the data alive for as long as it may be read.
void RE_SetWorldVisData(const unsigned char* visibility)
{
    tr.externalVisData = visibility;
}

void RE_LoadWorldMap(const char* name)
{
    if (tr.worldMapLoaded) {
        Sys::Drop("ERROR: attempted to redundantly load world map");
    }
    Log::Debug("----- RE_LoadWorldMap( %s ) -----", name);

    // Nothing is queued during the load, so this gives every step the GL context, the batch and the frame records.
    R_FinishPendingCommands();

    tr.sunDirection = Normalized(DEFAULT_SUN_DIRECTION);
    tr.ambientLight = glm::vec3(r_forceAmbient->value);
    tr.worldMapLoaded = true;

    const RefFile contents(name);
    if (!contents) {
        Sys::Drop("RE_LoadWorldMap: %s not found", name);
    }

    tr.world = nullptr;
    tr.worldDeluxeMapping = false;
    tr.worldHDR = false;
    // Only a material that this world brings in names its sun.
    tr.sunShaderName = nullptr;

    world_t& world = s_worldData;
    // Clears everything that an earlier world left behind, so the names can only be set
    // afterwards.
    world = {};
    Mv_strncpyz(world.name, name);
    Mv_strncpyz(world.baseName, BaseName(world.name));
    // Taken before the first step, so that the difference at the end is what this world alone
    // added to the hunk.
    const int64_t hunkBytesBefore = R_HunkBytesAllocated();

    const WorldFile::Reader file(contents.Bytes(), name);
    CheckHeader(file, contents.Bytes(), name);
    LoadWorld(file, world);

    world.dataSize = static_cast<int>(R_HunkBytesAllocated() - hunkBytesBefore);
    tr.world = &world;
    // The name was cleared above, so it is set here only if something during this load supplied
    // one.
    if (tr.sunShaderName) {
        tr.sunShader = R_FindShader(tr.sunShaderName, shaderType_t::World);
    }
}
