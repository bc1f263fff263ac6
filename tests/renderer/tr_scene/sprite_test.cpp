// The vertices that a sprite entity puts into the batch.
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_vbo/streaming.h"
#include "support/scene_test.h"

namespace {

// Checks the vertices of a sprite entity before anything is drawn. The constructor loads one
// autosprite material and draws an empty scene, which fixes a view at the origin looking along +x
// for both tests. Vertices then fills a batch by hand through the surface table and returns a copy
// of its vertices.
class SpriteTest : public Support::SceneTest {
protected:
    SpriteTest()
    {
        AddScript("turned { deformVertexes autosprite \n { map $whiteimage \n } }");
        Start();
        DrawScene(Camera({0, 0, 0}, EAST, RDF_NOWORLDMODEL));
    }

    std::vector<tessVertex_t> Vertices(const std::string& material, glm::vec3 origin, float rotation)
    {
        trRefEntity_t sprite{};
        static_cast<refEntity_t&>(sprite) = Entity(RT_SPRITE, origin);
        sprite.radius = 10;
        sprite.rotation = rotation;
        // Points at a local, so it must be reset before this method returns.
        backEnd.activeEntity = &sprite;

        Tess_Begin(Tess_StageIteratorGeneric, nullptr, R_GetShaderByHandle(Material(material)), nullptr, false, false,
                   NO_LIGHTMAP, NO_FOG);
        Tess_MapVBOs(true);
        const Surface surface{SF_ENTITY};
        rb_surfaceTable[SF_ENTITY](&surface);

        // Copied while the batch still holds them, since tess.numVertexes bounds the range.
        const std::vector<tessVertex_t> vertices(tess.verts, tess.verts + tess.numVertexes);
        Tess_Clear();
        backEnd.activeEntity = nullptr;
        return vertices;
    }
};

TEST_F(SpriteTest, FacesTheViewerTurnedByItsAngle)
{
    const struct {
        float rotation;
        bool mirror;
        // Looking along +x, left is +y. A quarter turn or a mirrored view moves this corner to y =
        // -10.
        glm::vec3 topLeft;
    } cases[] = {{0, false, {100, 10, 10}}, {90, false, {100, -10, 10}}, {0, true, {100, -10, 10}}};

    for (const auto& [rotation, mirror, topLeft] : cases) {
        backEnd.view.isMirror = mirror;
        const std::vector<tessVertex_t> corners = Vertices("wall", {100, 0, 0}, rotation);
        ASSERT_EQ(corners.size(), 4u);
        EXPECT_LT(glm::distance(corners[0].xyz, topLeft), 0.001f) << rotation;
        // The opposite corner is the reflection through the center: 200 - 100, 0 - 10, 0 - 10.
        EXPECT_LT(glm::distance(corners[2].xyz, glm::vec3(200, 0, 0) - topLeft), 0.001f) << rotation;
    }
    EXPECT_TRUE(Vertices("wall", {0, 0, 0}, 0).empty()) << "at the camera";
}

TEST_F(SpriteTest, LeavesTheTurningToAnAutospriteMaterial)
{
    const std::vector<tessVertex_t> corners = Vertices("turned", {100, 0, 0}, 30);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[1].xyz, glm::vec3(100, 0, 0));
    // All corners stay at the center, so angle and radius travel in the vertex instead.
    EXPECT_EQ(corners[1].spriteOrientation, floatToHalf(30, 0, 0, 10));
    EXPECT_EQ(corners[1].texCoords, floatToHalf(0, 1, -1, 1));
}

} // namespace
