// The sort key of draw surfaces and the ranges of a sorted view.
#include "renderer/tr_common/surface/draw_surf.h"

#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_shader/shader.h"
#include "support/drop.h"

#include <gmock/gmock.h>

#include <deque>

namespace {

using testing::ElementsAre;

// Queues draw surfaces in buffers owned by the fixture, then checks the 64-bit keys, the drawing
// order and the table of ranges that come out. The constructor points the global tr at these
// buffers, and the destructor clears tr.refdef so that it keeps no pointer into them. A test makes
// its materials first, then adds surfaces, then calls Sort, which hands the queue to the view and
// has it sorted in place.
class DrawSurfsTest : public testing::Test {
protected:
    DrawSurfsTest()
    {
        tr.refdef = {};
        tr.refdef.drawSurfs = drawSurfs.data();
        tr.refdef.entities = entities.data();
        tr.currentEntity = &tr.worldEntity;
    }

    ~DrawSurfsTest() override { tr.refdef = {}; }

    // To be called in ascending order of sort.
    shader_t* Material(float sort)
    {
        shader_t& material = materials.emplace_back();
        material.sort = sort;
        // Counts from 1 in order of creation, so the calls must ascend for the index to agree with
        // sort. The deque keeps earlier pointers valid as it grows.
        material.sortedIndex = static_cast<int>(materials.size());
        return &material;
    }

    // The numbers of the surfaces in drawing order.
    std::vector<int> Sort()
    {
        tr.viewParms.drawSurfs = drawSurfs.data();
        tr.viewParms.numDrawSurfs = tr.refdef.numDrawSurfs;
        R_SortDrawSurfs();

        std::vector<int> order;
        for (int i = 0; i < tr.refdef.numDrawSurfs; ++i) {
            order.push_back(static_cast<int>(drawSurfs[i].surface - surfaces));
        }
        return order;
    }

    Surface surfaces[8] = {};
    std::deque<shader_t> materials;
    std::vector<trRefEntity_t> entities{MAX_REF_ENTITIES};
    std::vector<drawSurf_t> drawSurfs{MAX_DRAWSURFS};
};

TEST_F(DrawSurfsTest, PacksTheKeyAndAddsTheDepthCompanion)
{
    shader_t* companion = Material(SS_DEPTH);
    shader_t* glass = Material(SS_SEE_THROUGH);
    glass->depthShader = companion;
    tr.refdef.numDrawSurfs = 9;
    tr.currentEntity = &entities.back();

    R_AddDrawSurf(surfaces, glass, 4, 3);

    ASSERT_EQ(tr.refdef.numDrawSurfs, 11);
    // The lightmap is stored plus one, 4 as 5. The low 16 bits hold the queue index 9 negated,
    // 65536 - 9 = 0xFFF7, so later blended surfaces get smaller keys.
    EXPECT_EQ(drawSurfs[9].sort, 2ull << 48 | 5ull << 39 | 1023ull << 29 | 3 << 16 | 0xFFF7);
    EXPECT_EQ(drawSurfs[10].sort, 1ull << 48 | 1ull << 39 | 1023ull << 29 | 10);
    EXPECT_EQ(drawSurfs[10].shader, companion);

    // Numbers too large for their fields lose their high bits, and never spill into a neighbour.
    tr.currentEntity = &tr.worldEntity;
    R_AddDrawSurf(surfaces, companion, 511, 8192 + 5);
    // The lightmap has 9 bits, so 511 + 1 = 512 becomes 0; the fog has 13, so 8192 + 5 becomes 5.
    EXPECT_EQ(drawSurfs[11].sort, 1ull << 48 | 5 << 16 | 11);
}

TEST_F(DrawSurfsTest, DrawsOpaqueSurfacesInOrderAndBlendedOnesInReverse)
{
    shader_t* early = Material(2.5f);
    shader_t* opaque = Material(4);
    shader_t* blended = Material(4.0001f);
    shader_t* last = Material(40);
    int number = 0;
    for (shader_t* material : {last, blended, opaque, blended, opaque, early}) {
        R_AddDrawSurf(&surfaces[number++], material, NO_LIGHTMAP, NO_FOG);
    }

    EXPECT_THAT(Sort(), ElementsAre(5, 2, 4, 3, 1, 0));
    // Range n runs from entry n up to entry n + 1, with fractions rounded up: 2.5 falls in range
    // 3, and 4.0001 in range 5, after the opaque 4. The sort of 40 lies past the table and lands
    // in the last range.
    EXPECT_THAT(tr.viewParms.firstDrawSurf,
                ElementsAre(0, 0, 0, 0, 1, 3, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6));
}

TEST_F(DrawSurfsTest, DropsOnAMaterialWithoutASort)
{
    shader_t* material = Material(SS_BAD);
    material->name[0] = 'x';
    R_AddDrawSurf(surfaces, material, NO_LIGHTMAP, NO_FOG);
    // Adding the surface passes; the drop comes from the sorting.
    EXPECT_EQ(Support::DropMessage([&] { Sort(); }), "Shader 'x'with sort == SS_BAD");
}

} // namespace
