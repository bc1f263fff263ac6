// The tessellation batch and the buffers behind it.
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_vbo/buffers.h"
#include "renderer/tr_vbo/stamps.h"
#include "renderer/tr_vbo/streaming.h"
#include "support/drop.h"
#include "support/renderer_test.h"

using namespace Support;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Counts how often a batch was handed to its stage iterator, which is how the tests tell that it
// was drawn. Begin() sets it back to zero.
int iteratorRuns;

// Takes the place of a real stage iterator. It uploads streamed geometry as one would, but issues
// no draw call.
void CountingIterator()
{
    iteratorRuns++;
    Tess_UpdateVBOsIfStreamed();
}

void Begin(shader_t* material = nullptr)
{
    iteratorRuns = 0;
    Tess_Begin(CountingIterator, nullptr, material, nullptr, true, false, -1, 0);
}

class Batch : public RendererTest {
protected:
    Batch() { Start(); }
};

TEST_F(Batch, IsDrawnBeforeItReachesALimit)
{
    Begin();
    tess.numVertexes = TESS_MAX_VERTEXES - 2;
    tess.numIndexes = 3;
    // One more vertex and TESS_MAX_INDEXES - 4 more indexes leave both totals at one below their
    // limits, so the batch stays open. The next call brings the vertices to exactly
    // TESS_MAX_VERTEXES, which already counts as full.
    Tess_CheckOverflow(1, TESS_MAX_INDEXES - 4);
    EXPECT_EQ(iteratorRuns, 0);
    Tess_CheckOverflow(2, 3);
    EXPECT_EQ(iteratorRuns, 1);
    EXPECT_EQ(tess.numVertexes, 0u);

    // A request that would fill even an empty batch cannot be met by drawing first, so it drops.
    // The limit itself is refused too, as the message with 10000 > 10000 shows.
    EXPECT_EQ(DropMessage([] { Tess_CheckOverflow(10000, 3); }),
              "Tess_CheckOverflow: verts > std::max (10000 > 10000)");
    EXPECT_THAT(DropMessage([] { Tess_CheckOverflow(3, 60000); }), HasSubstr("indexes > std::max"));
}

TEST_F(Batch, StaticRangesMergeOnlyWithTheLastOne)
{
    Begin();
    // Range 30 grows at its end with 60 and at its start with 0, which makes it 0 to 90 with 90
    // indexes. 300 touches nothing and opens a second range. 90 would continue the first range,
    // but only the last one is compared, so it opens a third.
    for (const int first : {30, 60, 0, 300, 90}) {
        EXPECT_TRUE(Tess_SurfaceVBO(tr.unitCubeVBO, tr.unitCubeIBO, 30, first));
    }
    EXPECT_THAT(std::vector(&tess.multiDrawIndexCounts[0], &tess.multiDrawIndexCounts[tess.multiDrawCount]),
                ElementsAre(90, 30, 30));
    // The range that began at 30 was extended downwards, so its byte offset has to move back to 0.
    EXPECT_EQ(tess.multiDrawOffsets[0], nullptr);

    // The same three indexes over and over never touch the end of the range before, so each call
    // takes a new range. The three from above count, so the array is full before the last round,
    // whose call draws the batch and starts again with one range.
    for (int i = 3; i <= TESS_MAX_RANGES; i++) {
        EXPECT_EQ(iteratorRuns, 0);
        Tess_SurfaceVBO(tr.unitCubeVBO, tr.unitCubeIBO, 3, 0);
    }
    EXPECT_EQ(tess.multiDrawCount, 1);
    Tess_CheckOverflow(3, 3);
    EXPECT_EQ(iteratorRuns, 2) << "written geometry cannot join static ranges";
}

TEST_F(Batch, NeverEndsWhileTheWorldLoaderFillsIt)
{
    Begin();
    Tess_SurfaceVBO(tr.unitCubeVBO, tr.unitCubeIBO, 3, 0);
    // While this flag is set, the overflow check must let even a request for the full limits pass
    // without drawing, though a static range is pending as well.
    tess.buildingWorldBuffers = true;
    Tess_CheckOverflow(TESS_MAX_VERTEXES, TESS_MAX_INDEXES);
    EXPECT_EQ(iteratorRuns, 0);
}

TEST_F(Batch, OneSkippedByItsSortIsResetAllTheSame)
{
    Set("r_debugSort", "1");
    // With r_debugSort at 1 the batch of the default shader is skipped, while a batch without a
    // material is drawn. Both must leave the batch empty and the sprite flag cleared, or the next
    // batch would inherit them.
    for (shader_t* material : {tr.defaultShader, static_cast<shader_t*>(nullptr)}) {
        Begin(material);
        Tess_AddCube({}, {}, {1, 1, 1}, Color::White);
        tess.gpuVertexSprite = true;
        Tess_End();
        EXPECT_EQ(iteratorRuns, material ? 0 : 1);
        EXPECT_TRUE(tess.IsEmpty() && !tess.gpuVertexSprite);
    }
}

TEST_F(Batch, ACubeIsSixQuadsThatAllFaceOutwards)
{
    Tess_MapVBOs(true);
    Tess_AddCube({10, 0, 0}, {-1, -1, -1}, {1, 1, 1}, {0.999f, 0, 0});
    // Six faces of four vertices and two triangles each; no corner is shared between faces.
    ASSERT_EQ(std::pair(tess.numVertexes, tess.numIndexes), std::pair(24u, 36u));
    EXPECT_THAT(std::vector(tess.indexes, tess.indexes + 6), ElementsAre(0, 1, 3, 3, 1, 2));
    // 0.999 * 255 is 254.7, and the conversion to a byte cuts off the fraction.
    EXPECT_EQ(tess.verts[0].color.r, 254);
    for (uint32_t i = 0; i < tess.numIndexes; i += 3) {
        const auto corner = [&](int k) { return tess.verts[tess.indexes[i + k]].xyz - glm::vec3(10, 0, 0); };
        // The cross product of two edges of length 2 is 4 long, and the first corner lies 1 along
        // the face's outward axis. So the result is 4 for a triangle that faces outwards and -4
        // for one wound the other way.
        EXPECT_EQ(glm::dot(glm::cross(corner(2) - corner(0), corner(1) - corner(0)), corner(0)), 4.0f) << i;
    }
    // No Tess_End() follows here, so the geometry is thrown away by hand.
    Tess_Clear();
}

TEST_F(Batch, BuffersAreListedAndBadOnesAreNotMade)
{
    EXPECT_FALSE(R_CreateStaticIBO("empty", {}));
    EXPECT_THAT(DropMessage([] { R_CreateStaticVBO(std::string(64, 'x'), {}, VBO_LAYOUT_2D); }), HasSubstr("too long"));
    // 393216 indexes of four bytes are 1572864 bytes, which is 1.5 * 1024 * 1024 and hence listed
    // as 1.50 MB. The totals below also take in the buffers made at the start, but not the two
    // that failed.
    R_CreateStaticIBO("large", std::vector<uint32_t>(1572864 / 4));
    const std::string list = Execute("vbolist");
    EXPECT_THAT(list, HasSubstr("1.50 MB large\n 3 total VBOs"));
    EXPECT_THAT(list, HasSubstr(" 3 total IBOs"));
}

TEST_F(Batch, ShowTrisOutlinesStreamedGeometryInRed)
{
    Set("r_showTris", "1");
    const int green = re.RE_GenerateTexture(&GREEN.red, 1, 1);
    const Picture picture = Draw([&] { re.RE_StretchPic(10, 10, 100, 100, 0, 0, 1, 1, green); });
    // The outline of a square of 100 pixels is about 400 pixels long, and the diagonal between its
    // two triangles adds about 100. The point checked for green lies inside and off both
    // diagonals.
    EXPECT_NEAR(picture.Count(RED), 500, 20);
    EXPECT_THAT(picture.At(30, 60), IsNear(GREEN));
}

// The cvar that rules out the better streaming modes.
class Streaming : public RendererTest, public testing::WithParamInterface<const char*> {};

// Each run sets one of these to 0. r_ignore names neither extension, so that run keeps the
// defaults of the other two.
INSTANTIATE_TEST_SUITE_P(, Streaming, testing::Values("r_ignore", "r_arb_sync", "r_arb_map_buffer_range"));

// Each frame takes a third of a ring segment.
TEST_P(Streaming, GeometryArrivesIntactWhileTheBuffersWrapRound)
{
    Set(GetParam(), "0");
    Start();
    const int white = re.RE_GenerateTexture(&WHITE.red, 1, 1);
    constexpr int COLUMNS = 110;
    // Sixteen frames at a third of a segment pass through more than five segments, enough to come
    // back to memory that was used before. One frame has 44000 vertices, so it is also split over
    // several batches.
    for (int frame = 0; frame < 16; frame++) {
        const Pixel color = frame % 2 ? RED : BLUE;
        const Picture picture = Draw([&] {
            re.RE_SetColor(frame % 2 ? Color::Red : Color::Blue);
            for (int i = 0; i < COLUMNS * 100; i++) {
                // The quads form a solid block of 110 by 100 pixels that moves right by one each
                // frame. Colours alternate too, so a lost quad or one left from the frame before
                // changes the exact count.
                re.RE_StretchPic(i % COLUMNS + frame, i / COLUMNS, 1, 1, 0, 0, 1, 1, white);
            }
        });
        ASSERT_EQ(picture.Count(color), COLUMNS * 100) << frame;
        ASSERT_THAT(picture.At(frame, 0), IsNear(color));
    }
}

TEST_P(Streaming, ASkyBatchCanBeReadBackAndIsStillUploaded)
{
    Set(GetParam(), "0");
    Start();
    shader_t sky;
    sky.isSky = true;
    Begin(&sky);
    // For a sky the batch is written to client memory rather than into a mapped buffer, since its
    // vertices are read back by the CPU. Tess_End() still has to copy them to the buffer.
    ASSERT_EQ(tess.verts, tess.clientVerts);
    Tess_AddCube({}, {7, 8, 9}, {10, 10, 10}, Color::White);
    Tess_End();

    glm::vec3 uploaded{};
    // This relies on the batch's vertex buffer still being bound after Tess_End(). vertexDrawBase
    // counts vertices, so it is scaled to bytes to find the batch in the ring, and the position is
    // the first member of a vertex.
    glGetBufferSubData(GL_ARRAY_BUFFER, tess.vertexDrawBase * sizeof(tessVertex_t), sizeof(uploaded), &uploaded);
    EXPECT_EQ(uploaded, glm::vec3(7, 8, 9));
}

} // namespace
