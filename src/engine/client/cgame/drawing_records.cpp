// The records for the scene and for 2D drawing. The renderer takes pointers, so all counts are checked here.
#include "client/cgame/handlers.h"
#include "client/hunk_users.h"
#include "vm/messages/cgame/records.h"

namespace CGame {
namespace {

using glm::vec3;
using Vertices = std::vector<polyVert_t>;

// Passes the module's drawing records on to the renderer's function table `re`; records carry no
// reply, so bad input can only be met with a drop. AddPolys and DrawPolysIndexed compare the
// counts in the record with the vectors that came along, before the raw pointers are handed over.
// Other handlers forward their values as they are, or take the count from the vector itself.
// AddDrawingRecords fills the table in two parts, the scene first and then 2D.
void AddPolys(int material, const Vertices& vertices, int verticesEach, int polygons)
{
    // Multiplied in 64 bits: 65536 vertices for each of 65536 polygons would wrap to 0 in 32 bits
    // and pass. Surplus vertices are allowed: 4 polygons of 3 need 12, and 20 will do.
    if (verticesEach < 0 || polygons < 0 || int64_t{verticesEach} * polygons > std::ssize(vertices)) {
        Sys::Drop("CGame sent %d vertices for %d polygons of %d", vertices.size(), polygons, verticesEach);
    }
    re.RE_AddPolysToScene(material, verticesEach, vertices.data(), polygons);
}

void DrawPolysIndexed(const Vertices& vertices, int vertexCount, const std::vector<int>& indexes, int indexCount, int x,
                      int y, int material)
{
    // Must come before the index loop, which takes vertexCount as its limit.
    if (vertexCount < 0 || vertexCount > std::ssize(vertices)) {
        Sys::Drop("CGame sent %d vertices for a count of %d", vertices.size(), vertexCount);
    }
    if (indexCount < 0 || indexCount > std::ssize(indexes)) {
        Sys::Drop("CGame sent %d indexes for a count of %d", indexes.size(), indexCount);
    }
    // Only the indexes in use are looked at, and first() relies on the check of indexCount above.
    // The limit is vertexCount, not the vector's size: with 4 vertices sent and a count of 3,
    // index 3 drops.
    for (const int index : std::span(indexes).first(indexCount)) {
        if (index < 0 || index >= vertexCount) {
            Sys::Drop("CGame sent the index %d for %d vertices", index, vertexCount);
        }
    }
    re.RE_2DPolyiesIndexed(vertices.data(), vertexCount, indexes.data(), indexCount, x, y, material);
}

void AddSceneRecords(RecordTable& table)
{
    table.Add<ClearSceneMsg>([] { re.RE_ClearScene(); });
    table.Add<AddRefEntityMsg>([](const refEntity_t& entity) { re.RE_AddRefEntityToScene(&entity); });
    table.Add<AddPolyMsg>([](int material, const Vertices& vertices) {
        // The count is the vector's own size, so there is nothing to compare it with.
        re.RE_AddPolyToSceneKd(material, static_cast<int>(vertices.size()), vertices.data());
    });
    table.Add<AddPolysMsg>(AddPolys);
    table.Add<AddLightMsg>([](vec3 origin, float radius, float intensity, vec3 color, int material, int flags) {
        re.RE_AddDynamicLightToSceneKd(origin, radius, intensity, color.r, color.g, color.b, material, flags);
    });
    table.Add<AddSimpleLightMsg>([](vec3 origin, float radius, vec3 color) {
        re.RE_AddDynamicLightToSceneMv3A(origin, radius, color.r, color.g, color.b);
    });
    table.Add<AddVisTestMsg>([](int test, vec3 position, float depthAdjust, float area) {
        re.RE_AddVisTestToScene(test, position, depthAdjust, area);
    });
    table.Add<UnregisterVisTestMsg>([](int test) { re.RE_UnregisterVisTest(test); });
    table.Add<SetColorGradingMsg>([](int slot, int material) { re.RE_SetColorGrading(slot, material); });
    table.Add<RenderSceneMsg>([](const refdef_t& view) { re.RE_RenderScene(&view); });
}

void Add2DRecords(RecordTable& table)
{
    table.Add<SetColorMsg>([](const Color::Color& color) { re.RE_SetColor(color); });
    table.Add<StretchPicMsg>(
        [](const Picture& p) { re.RE_StretchPic(p.x, p.y, p.width, p.height, p.s1, p.t1, p.s2, p.t2, p.material); });
    table.Add<RotatedPicMsg>([](const Picture& p, float angle) {
        re.RE_RotatedPic(p.x, p.y, p.width, p.height, p.s1, p.t1, p.s2, p.t2, p.material, angle);
    });
    table.Add<DrawPolysIndexedMsg>(DrawPolysIndexed);
    table.Add<SetClipRegionMsg>([](const glm::vec4& region) {
        // The array is a temporary that ends with this statement, so the pointer is good only
        // during the call.
        re.RE_SetClipRegion(std::array{region.x, region.y, region.z, region.w}.data());
    });
    // The same renderer function as for setting a region, with null in place of one.
    table.Add<ResetClipRegionMsg>([] { re.RE_SetClipRegion(nullptr); });
    table.Add<ScissorEnableMsg>([](bool enable) { re.RE_ScissorEnable(enable); });
    table.Add<ScissorSetMsg>([](int x, int y, int width, int height) { re.RE_ScissorSet(x, y, width, height); });
}

} // namespace

void AddDrawingRecords(RecordTable& table)
{
    AddSceneRecords(table);
    Add2DRecords(table);
}

} // namespace CGame
