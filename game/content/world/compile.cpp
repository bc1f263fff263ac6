// Writes a world's parts as records.
#include "content/world/compile.h"

#include "content/files.h"
#include "content/world/lighting.h"
#include "content/world/tree.h"
#include "core/byte_reader.h"

#include <algorithm>
#include <tuple>

namespace Content {
namespace {

using WorldFile::SurfaceKind;

template <typename Record>
int32_t Count(const std::vector<Record>& records)
{
    return static_cast<int32_t>(records.size());
}

class Compiler {
public:
    explicit Compiler(World layout) : world(std::move(layout)), lighting(world) {}

    // WriteFogs comes first, because it adds brushes to the main model and materials that later
    // steps look up. The lightmaps are fetched once every surface has passed through Illuminate.
    // Call it once only: it changes world and moves lumps out.
    WorldLumps Run()
    {
        WriteFogs();
        WriteModel(world.main);
        for (Model& submodel : world.submodels) {
            WriteModel(submodel);
        }
        WriteTree(world, lumps);
        WriteVisibility();
        WriteEntities();
        lumps.lightmaps = lighting.Lightmaps();
        lumps.lightGrid = lighting.Grid(world.main.Bounds());
        return std::move(lumps);
    }

private:
    // Materials are numbered in the order of their first use. A name must fit into NAME_SIZE - 1
    // characters, because the lookup compares it with the stored text.
    int32_t MaterialNumber(const std::string& name)
    {
        const auto found =
            std::find_if(lumps.materials.begin(), lumps.materials.end(),
                         [&](const WorldFile::Material& known) { return Util::FieldText(known.name) == name; });
        if (found != lumps.materials.end()) {
            return static_cast<int32_t>(found - lumps.materials.begin());
        }
        const MaterialProperties properties = world.PropertiesOf(name);
        lumps.materials.push_back({{}, properties.surfaceFlags, properties.contentFlags});
        // copy() writes no terminator; the zeros that the record was filled with provide it.
        name.copy(lumps.materials.back().name, WorldFile::NAME_SIZE - 1);
        return Count(lumps.materials) - 1;
    }

    void WriteFogs()
    {
        for (const Fog& fog : world.fogs) {
            // The brush's number is taken before the brush is added. It holds in the file too,
            // since the main model's brushes are written first and in order, from number 0.
            lumps.fogs.push_back({{}, Count(world.main.brushes), TOP});
            fog.material.copy(lumps.fogs.back().name, WorldFile::NAME_SIZE - 1);
            world.materials.try_emplace(fog.material,
                                        MaterialProperties{.contentFlags = CONTENTS_FOG, .lightmapped = false});
            world.main.brushes.push_back({fog.material, fog.box});
        }
    }

    int32_t FogNumber(const Surface& surface) const
    {
        // The first fog that matches wins, and -1 stands for none. A surface with the fog's own
        // material belongs to it even if the space in front of it lies outside the box.
        const auto found = std::find_if(world.fogs.begin(), world.fogs.end(), [&](const Fog& fog) {
            return fog.material == surface.material || fog.box.Overlaps(SpaceInFront(surface));
        });
        return found == world.fogs.end() ? -1 : static_cast<int32_t>(found - world.fogs.begin());
    }

    void WriteBrush(const Brush& brush)
    {
        const int32_t material = MaterialNumber(brush.material);
        lumps.brushes.push_back({Count(lumps.brushSides), SIDE_COUNT + Count(brush.cuts), material});
        for (const Side side : ALL_SIDES) {
            // The plane faces outwards and satisfies dot(normal, point) = dist, so a negative side
            // negates the coordinate: a west side at x = -64 has the normal (-1, 0, 0) and a dist
            // of 64.
            const float dist = IsPositive(side) ? brush.bounds.At(side) : -brush.bounds.At(side);
            lumps.brushSides.push_back({lumps.PlaneNumber({NormalOf(side), dist}), material});
        }
        for (const WorldFile::Plane& cut : brush.cuts) {
            lumps.brushSides.push_back({lumps.PlaneNumber(cut), material});
        }
    }

    void WriteSurface(Surface& surface)
    {
        dsurface_t record{};
        record.material = MaterialNumber(surface.material);
        record.fog = FogNumber(surface);
        record.kind = surface.kind;
        record.lightmap = lighting.Illuminate(surface);
        record.firstVertex = Count(lumps.vertices);
        record.firstIndex = Count(lumps.indexes);
        record.indexCount = Count(surface.indexes);
        // Copied unchanged, so they count from the surface's own first vertex.
        lumps.indexes.insert(lumps.indexes.end(), surface.indexes.begin(), surface.indexes.end());

        const drawVert_t& first = surface.vertices.front();
        record.lightmapVectors[2] = first.normal;
        // A flare writes no vertices. The position and colour of its first vertex travel in the
        // lightmap fields instead, where a colour byte of 255 becomes 1.0.
        if (surface.kind == SurfaceKind::Flare) {
            record.lightmapOrigin = first.position;
            record.lightmapVectors[0] = glm::vec3(first.color[0], first.color[1], first.color[2]) / 255.0f;
        } else {
            record.vertexCount = Count(surface.vertices);
            lumps.vertices.insert(lumps.vertices.end(), surface.vertices.begin(), surface.vertices.end());
        }
        if (surface.kind == SurfaceKind::Patch) {
            record.patchWidth = surface.patchWidth;
            record.patchHeight = record.vertexCount / surface.patchWidth;
            const Box group = DetailGroup(surface);
            record.lightmapVectors = {group.mins, group.maxs, glm::vec3(0)};
        }
        lumps.surfaces.push_back(record);
    }

    // The renderer stitches only patches whose level-of-detail bounds are the same, so those that touch share theirs.
    Box DetailGroup(const Surface& patch) const
    {
        Box group = patch.Bounds();
        // A patch added late in one pass may touch one that was passed over earlier, hence the
        // repeats. Each useful pass adds at least one patch, so as many passes as there are
        // surfaces are enough.
        for (size_t pass = 0; pass < world.main.surfaces.size(); pass++) {
            for (const Surface& other : world.main.surfaces) {
                // Overlaps ignores boxes that merely touch, so the margin of 1 lets patches with a
                // common edge count.
                if (other.kind == SurfaceKind::Patch && other.Bounds().Grown(1).Overlaps(group)) {
                    group.Add(other.Bounds());
                }
            }
        }
        return group;
    }

    void WriteModel(Model& model)
    {
        const Box bounds = model.Bounds();
        // Must precede the loops, while the counts are still the numbers of this model's first
        // surface and brush.
        lumps.submodels.push_back({bounds.mins, bounds.maxs, Count(lumps.surfaces), Count(model.surfaces),
                                   Count(lumps.brushes), Count(model.brushes)});
        for (Surface& surface : model.surfaces) {
            WriteSurface(surface);
        }
        for (const Brush& brush : model.brushes) {
            WriteBrush(brush);
        }
    }

    void WriteVisibility()
    {
        if (world.visibleClusters.empty()) {
            return;
        }
        const int32_t clusterCount = Count(world.visibleClusters);
        // Rows are padded to whole groups of 64 bits: 3 clusters take 8 bytes, 65 take 16.
        const WorldFile::VisibilityHeader header{clusterCount, (clusterCount + 63) / 64 * 8};
        std::string lump;
        AppendRecord(lump, header);
        for (const std::vector<int>& visible : world.visibleClusters) {
            std::string row(header.rowBytes, '\0');
            for (const int cluster : visible) {
                // One bit per cluster, lowest first: cluster 10 sets bit 2 of byte 1.
                row[cluster / 8] |= static_cast<char>(1 << cluster % 8);
            }
            lump += row;
        }
        lumps.visibility.assign(lump.begin(), lump.end());
    }

    void WriteEntities()
    {
        world.worldspawn.emplace_back("gridsize", ToText(world.gridSize));
        world.entities.insert(world.entities.begin(), world.worldspawn);
        for (const Entity& entity : world.entities) {
            lumps.entities += "{\n";
            for (const auto& [key, value] : entity) {
                lumps.entities += "\"" + key + "\" \"" + value + "\"\n";
            }
            lumps.entities += "}\n";
        }
    }

    World world;
    Lighting lighting;
    WorldLumps lumps;
};

} // namespace

int32_t WorldLumps::PlaneNumber(const WorldFile::Plane& plane)
{
    const auto found = std::find_if(planes.begin(), planes.end(), [&](const WorldFile::Plane& known) {
        return known.normal == plane.normal && known.dist == plane.dist;
    });
    if (found != planes.end()) {
        return static_cast<int32_t>(found - planes.begin());
    }
    // Subtracting avoids negative zeros. The one of the pair that points the positive way comes first.
    const WorldFile::Plane opposite{0.0f - plane.normal, 0.0f - plane.dist};
    // Pairs start at even numbers, so a plane's number and its opposite's differ only in the
    // lowest bit. Asked first for (-1, 0, 0) with dist 64, it stores (1, 0, 0) with -64 as 0 and
    // the plane itself as 1, and returns 1.
    const bool isPositive = plane.normal.x + plane.normal.y + plane.normal.z >= 0;
    planes.insert(planes.end(), {isPositive ? plane : opposite, isPositive ? opposite : plane});
    return Count(planes) - (isPositive ? 2 : 1);
}

std::string WorldLumps::Bytes() const
{
    WorldFile::Header header{{'H', 'B', 'S', 'P'}, version, {}};
    // Reserves room for the header, which is filled in last, once the place of every lump is
    // known.
    std::string file(sizeof(header), '\0');
    size_t next = 0;
    const auto append = [&](const auto& records) {
        const size_t start = file.size();
        AppendRecords(file, std::span(records));
        // The recorded length excludes the padding added next, which starts each following lump at
        // a multiple of 4.
        header.lumps[next++] = {static_cast<int32_t>(start), static_cast<int32_t>(file.size() - start)};
        file.resize((file.size() + 3) / 4 * 4);
    };
    // The order of the tie is the order of the header's directory, and the comma fold keeps it;
    // moving a lump here would put it into another's slot.
    std::apply([&](const auto&... lump) { (append(lump), ...); },
               std::tie(entities, materials, planes, nodes, leaves, leafSurfaces, leafBrushes, submodels, brushes,
                        brushSides, vertices, indexes, fogs, surfaces, lightmaps, lightGrid, visibility));
    return WithHeader(std::move(file), header);
}

WorldLumps Compile(World world)
{
    return Compiler(std::move(world)).Run();
}

} // namespace Content
