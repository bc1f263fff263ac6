// Makes textures of the world's lightmaps, which lie in its file or in a folder beside it.
#include "core/log/log.h"
#include "core/scope_guard.h"
#include "core/text/format.h"
#include "core/text/strings.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/color_shift.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_image/upload.h"
#include "renderer/tr_world/hdr_lightmap.h"
#include "renderer/tr_world/load_steps.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

using WorldFile::LIGHTMAP_SIDE;

namespace {

constexpr int SMALL_ATLAS_TILES_PER_ROW = 8;
constexpr int LARGE_ATLAS_TILES_PER_ROW = 16;
constexpr int MAX_LIGHTMAPS = LARGE_ATLAS_TILES_PER_ROW * LARGE_ATLAS_TILES_PER_ROW;
constexpr glm::u8vec4 UNUSED_TEXEL(128);

// The first that the folder has files of is used.
constexpr const char* IMAGE_EXTENSIONS[] = {".png", ".tga", ".webp", ".crn", ".jpg", ".jpeg"};
constexpr const char* HDR_EXTENSIONS[] = {".hdr"};

constexpr imageParams_t LightmapParams(filterType_t filter)
{
    return {IMGBIT_NOPICMIP | IMGBIT_LIGHTMAP, filter, WRAP_CLAMP};
}

constexpr imageParams_t DeluxeMapParams(filterType_t filter)
{
    return {IMGBIT_NOPICMIP | IMGBIT_NORMALMAP, filter, WRAP_CLAMP};
}

image_t* CreateLightmap(std::string_view name, std::span<const glm::u8vec4> texels, int width, int height)
{
    return R_CreateImage(name, glm::value_ptr(texels[0]), width, height, LightmapParams(FILTER_MIPMAPPED));
}

// One texture for all, so that no surface needs a binding of its own.
void LoadAtlas(const WorldFile::Reader& file)
{
    int count = file.Count(WorldFile::LUMP_LIGHTMAPS);
    if (count > MAX_LIGHTMAPS) {
        Log::Warn("number of lightmaps > MAX_LIGHTMAPS");
        count = MAX_LIGHTMAPS;
    }
    const bool fitsSmall = count <= SMALL_ATLAS_TILES_PER_ROW * SMALL_ATLAS_TILES_PER_ROW;
    const int tilesPerRow = fitsSmall ? SMALL_ATLAS_TILES_PER_ROW : LARGE_ATLAS_TILES_PER_ROW;
    const int side = tilesPerRow * LIGHTMAP_SIDE;

    std::vector<glm::u8vec4> atlas(side * side, UNUSED_TEXEL);
    Util::ByteReader texels(file.Bytes(WorldFile::LUMP_LIGHTMAPS));
    for (int tile = 0; tile < count; tile++) {
        const int left = tile % tilesPerRow * LIGHTMAP_SIDE;
        const int top = tile / tilesPerRow * LIGHTMAP_SIDE;
        for (int y = top; y < top + LIGHTMAP_SIDE; y++) {
            for (int x = left; x < left + LIGHTMAP_SIDE; x++) {
                atlas[y * side + x] = {R_ColorShiftLighting(texels.Read<glm::u8vec3>()), UINT8_MAX};
            }
        }
    }

    tr.lightmapAtlasImage = CreateLightmap(Str::Format("_fatlightmap%d", 0), atlas, side, side);
    tr.lightmapAtlasSize = side;
    tr.lightmapAtlasTilesPerRow = tilesPerRow;
    tr.lightmaps.push_back(tr.lightmapAtlasImage);
}

// True when `a` sorts first. Case and the kind of separator do not count; numbers need leading zeros.
bool LightmapNameCompare(const std::string& a, const std::string& b)
{
    const auto rank = [](char c) { return static_cast<signed char>(c == '\\' || c == ':' ? '/' : Str::ToUpper(c)); };
    const auto terminated = [](const std::string& name) { return std::string_view(name.c_str(), name.size() + 1); };
    return std::ranges::lexicographical_compare(terminated(a), terminated(b), {}, rank, rank);
}

// The sorted names of the files with the first extension that has any. Warns when none has.
std::vector<std::string> ListLightmapFiles(const std::string& folder, std::span<const char* const> extensions)
{
    for (const char* extension : extensions) {
        int count = 0;
        char** list = ri.FS_ListFiles(folder.c_str(), extension, &count);
        const Util::ScopeGuard release([&] { ri.FS_FreeFileList(list); });
        if (count > 0) {
            std::vector<std::string> names(list, list + count);
            std::ranges::stable_sort(names, LightmapNameCompare);
            return names;
        }
    }
    Log::Warn("no lightmap files found");
    return {};
}

// Null for a file that cannot be read. It is listed all the same, so that the later ones keep their numbers.
image_t* LoadImageFile(const std::string& folder, const std::string& name, const imageParams_t& params)
{
    Log::Debug("...loading external lightmap '%s/%s'", folder, name);
    return R_FindImageFile(Str::Format("%s/%s", folder, name), params);
}

// With deluxe mapping, every second file is the deluxe map of the one before it.
void LoadImageLightmaps(const std::string& folder)
{
    const std::vector<std::string> names = ListLightmapFiles(folder, IMAGE_EXTENSIONS);
    if (names.empty()) {
        return;
    }
    Log::Debug("...loading %i lightmaps", names.size());
    for (size_t i = 0; i < names.size(); i++) {
        if (tr.worldDeluxeMapping && i % 2 == 1) {
            tr.deluxemaps.push_back(LoadImageFile(folder, names[i], DeluxeMapParams(FILTER_LINEAR)));
        } else {
            tr.lightmaps.push_back(LoadImageFile(folder, names[i], LightmapParams(FILTER_LINEAR)));
        }
    }
}

// Beside lightmaps of floats, every image file is a deluxe map.
void LoadHdrDeluxeMaps(const std::string& folder)
{
    const std::vector<std::string> names = ListLightmapFiles(folder, IMAGE_EXTENSIONS);
    if (names.empty()) {
        return;
    }
    Log::Debug("...loading %i deluxemaps", names.size());
    for (const std::string& name : names) {
        tr.deluxemaps.push_back(LoadImageFile(folder, name, DeluxeMapParams(FILTER_MIPMAPPED)));
    }
}

void LoadHdrLightmaps(const std::string& folder)
{
    const std::vector<std::string> names = ListLightmapFiles(folder, HDR_EXTENSIONS);
    for (const std::string& name : names) {
        Log::Debug("...loading external lightmap as RGB8 LDR '%s/%s'", folder, name);
        const std::string path = Str::Format("%s/%s", folder, name);
        const HdrLightmap lightmap = R_LoadHdrLightmap(path);
        tr.lightmaps.push_back(CreateLightmap(path, lightmap.texels, lightmap.width, lightmap.height));
    }
    if (!names.empty() && tr.worldDeluxeMapping) {
        LoadHdrDeluxeMaps(folder);
    }
}

// "maps/arena" for "maps/arena.bsp".
std::string LightmapFolder(const world_t& world)
{
    const std::string path = world.name;
    return path.substr(0, path.rfind('/') + 1) + world.baseName;
}

} // namespace

void R_LoadLightmaps(const WorldFile::Reader& file, const world_t& world)
{
    tr.lightmapAtlasSize = 0;
    if (!file.Bytes(WorldFile::LUMP_LIGHTMAPS).empty()) {
        LoadAtlas(file);
    } else if (tr.worldHDR) {
        LoadHdrLightmaps(LightmapFolder(world));
    } else {
        LoadImageLightmaps(LightmapFolder(world));
    }
}
