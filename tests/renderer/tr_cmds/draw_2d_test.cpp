// 2D drawing, from the entry points to the window.
#include "renderer/public/polygons.h"
#include "renderer/tr_cmds/test_card.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/registry.h"

#include <climits>

using namespace Support;
using testing::HasSubstr;

namespace {

// Queues 2D drawing through the public entry points, lets a frame carry it to the window, and
// judges the pixels that come back. One suite repeats the reference card for each way of
// streaming, with and without the render thread. The other starts the renderer with a small
// polygon buffer and one plain material; its tests queue commands in a lambda handed to Draw, then
// count colours, read counters or read a texture back.
struct StreamingMode {
    const char* name;
    const char* extensionTurnedOff;
};

constexpr StreamingMode STREAMING_MODES[] = {
    {"Ring", nullptr}, {"MappedRange", "r_arb_buffer_storage"}, {"ClientMemory", "r_arb_map_buffer_range"}};

class TestCard : public TestCardTest, public testing::WithParamInterface<std::tuple<StreamingMode, bool>> {};

TEST_P(TestCard, IsDrawnExactlyAlsoAfterEitherKindOfRestart)
{
    const auto [mode, renderThread] = GetParam();
    if (mode.extensionTurnedOff) {
        Set(mode.extensionTurnedOff, "0");
    }
    // Both settings have to be in place before Start, and the assertion after it keeps a case from
    // passing in the wrong thread mode.
    Set("r_smp", renderThread ? "1" : "0");
    Start();
    ASSERT_EQ(config.renderThreadOn, renderThread);

    ExpectTestCard();
    ExpectTestCard();
    // ExpectTestCard looks its materials up anew each time, so no handle from before a restart is
    // used after it.
    Restart(false);
    ExpectTestCard();
    Restart(true);
    ExpectTestCard();
}

// Three modes times two thread settings make six cases, with names such as Ring and RingSmp.
INSTANTIATE_TEST_SUITE_P(, TestCard, testing::Combine(testing::ValuesIn(STREAMING_MODES), testing::Bool()),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) + (std::get<1>(test.param) ? "Smp" : "");
                         });

class Draw2D : public TestCardTest {
protected:
    Draw2D()
    {
        Set("r_maxpolyverts", std::to_string(CAPACITY));
        Start();
        plain = Material(PLAIN);
    }

    static constexpr int CAPACITY = 3000;
    static constexpr glm::u8vec4 OPAQUE_WHITE{255};
    // The corners run clockwise on screen, the side that a front-sided material shows, and cover
    // 10 x 10 = 100 pixels.
    static constexpr polyVert_t SQUARE[] = {{{0, 0, 0}, {}, OPAQUE_WHITE},
                                            {{10, 0, 0}, {}, OPAQUE_WHITE},
                                            {{10, 10, 0}, {}, OPAQUE_WHITE},
                                            {{0, 10, 0}, {}, OPAQUE_WHITE}};
    static constexpr int SQUARE_INDEXES[] = {0, 1, 2, 0, 2, 3};

    int plain = 0;
};

TEST_F(Draw2D, PolygonsWithBadCountsOrIndexesAreIgnored)
{
    const int tooHigh[] = {0, 1, 4};
    const int negative[] = {0, 1, -1};
    const Picture picture = Draw([&] {
        re.RE_2DPolyiesIndexed(SQUARE, 4, SQUARE_INDEXES, 6, 100, 100, plain);
        // With four vertices queued already, CAPACITY - 3 = 2997 more would make 3001, one too
        // many. SQUARE holds only four, so a count must be refused before anything is copied.
        for (const int count : {-1, 0, 2, CAPACITY - 3, INT_MAX}) {
            re.RE_2DPolyies(SQUARE, count, plain);
        }
        for (const int count : {-1, CAPACITY - 3, INT_MAX}) {
            re.RE_2DPolyiesIndexed(SQUARE, count, SQUARE_INDEXES, 6, 0, 0, plain);
            re.RE_2DPolyiesIndexed(SQUARE, 4, SQUARE_INDEXES, count, 0, 0, plain);
        }
        re.RE_2DPolyiesIndexed(SQUARE, 4, tooHigh, 3, 0, 0, plain);
        re.RE_2DPolyiesIndexed(SQUARE, 4, negative, 3, 0, 0, plain);
        // Read inside the lambda, while the frame is still being queued: only the first, valid
        // polygon may have been counted.
        EXPECT_EQ(r_numPolyVerts, 4);
        EXPECT_EQ(r_numPolyIndexes, 6);
    });
    EXPECT_EQ(picture.Count(WHITE), 100);
}

TEST_F(Draw2D, AnUnfinishedTriangleDoesNotSpoilTheNextPolygon)
{
    const Picture picture = Draw([&] {
        // Were these two indexes kept, the next six would be grouped wrongly: 0, 1 and the new 0
        // would form a triangle stretching between the two squares.
        re.RE_2DPolyiesIndexed(SQUARE, 4, SQUARE_INDEXES, 2, 0, 0, plain);
        re.RE_2DPolyiesIndexed(SQUARE, 4, SQUARE_INDEXES, 6, 100, 100, plain);
    });
    EXPECT_EQ(picture.Count(WHITE), 100);
    EXPECT_EQ(picture.At(105, 105), WHITE);
}

TEST_F(Draw2D, APolygonAfterAScissorStartsABatchOfItsOwn)
{
    const Picture picture = Draw([&] {
        re.RE_SetColor(Color::White);
        re.RE_StretchPic(100, 100, 10, 10, 0, 0, 1, 1, plain);
        // The scissor counts from the bottom, so this is the top left corner of the window.
        // Sharing a batch would put both shapes under one scissor, and the sum of 100 whole and 25
        // cut pixels would not come out.
        re.RE_ScissorSet(0, HEIGHT - 5, 5, 5);
        re.RE_2DPolyies(SQUARE, 4, plain);
    });
    EXPECT_EQ(picture.Count(WHITE), 100 + 5 * 5);
    EXPECT_EQ(picture.At(2, 2), WHITE);
}

TEST_F(Draw2D, LoadingInMidFrameKeepsTheOpenBatchAndTheScissor)
{
    const Picture picture = Draw([&] {
        re.RE_ScissorSet(0, 0, 100, HEIGHT);
        re.RE_SetColor(Color::Red);
        re.RE_StretchPic(0, 0, WIDTH, 10, 0, 0, 1, 1, plain);

        const Pixel texel = GREEN;
        // Creating a texture here must neither lose nor recolour the red picture queued before it,
        // nor lift the scissor that cuts both pictures to 100 columns.
        const int green = re.RE_GenerateTexture(&texel.red, 1, 1);
        re.RE_SetColor(Color::White);
        re.RE_StretchPic(0, 10, WIDTH, 20, 0, 0, 1, 1, green);
    });
    EXPECT_EQ(picture.Count(RED), 100 * 10);
    EXPECT_EQ(picture.Count(GREEN), 100 * 20);
}

TEST_F(Draw2D, PicturesOfOneMaterialShareADrawCall)
{
    Set("r_speeds", "1");
    Draw([&] {
        for (int i = 0; i < 50; ++i) {
            re.RE_SetColor(i % 2 ? Color::Red : Color::Green);
            re.RE_StretchPic(static_cast<float>(i), 0, 1, 1, 0, 0, 1, 1, plain);
        }
    });
    log.Take();
    // The counters appear with the following frame, so an empty one brings out those of the 50
    // pictures: 50 * 4 = 200 vertices and 50 * 2 = 100 triangles. Changing colour must not split
    // the batch.
    Draw([] {});
    EXPECT_THAT(log.Text(), HasSubstr("0 views 0 portals 1 batches 0 surfs 0 leafs 200 verts 100 tris\n"));
}

TEST_F(Draw2D, AGradingImageFillsItsSlotFromARowOrAColumnOfSquares)
{
    constexpr int SIDE = COLOR_GRADE_SIDE;
    // Each texel encodes its own position, with different offsets per axis, so that swapped axes
    // or slices show up.
    const auto graded = [](int x, int y, int slice) {
        return Pixel{uint8_t(slice), uint8_t(x + 50), uint8_t(y + 100)};
    };
    const auto identity = [](int x, int y, int slice) {
        return Pixel{uint8_t(17 * x), uint8_t(17 * y), uint8_t(17 * slice)};
    };
    const Picture row = Picture::Paint(SIDE * SIDE, SIDE, [&](int x, int y) { return graded(x % SIDE, y, x / SIDE); });
    const Picture column =
        Picture::Paint(SIDE, SIDE * SIDE, [&](int x, int y) { return graded(x, y % SIDE, y / SIDE); });
    AddFiles(
        {{"row.tga", row.Tga()}, {"column.tga", column.Tga()}, {"square.tga", Picture::Filled(64, 64, RED).Tga()}});

    Draw([&] {
        // Slots 0 and 2 get an image of the wrong shape and a missing one, and must hold the
        // identity. The calls for 4 and -1 must change nothing.
        re.RE_SetColorGrading(0, Material("square"));
        re.RE_SetColorGrading(1, Material("row"));
        re.RE_SetColorGrading(2, Material("missing"));
        re.RE_SetColorGrading(3, Material("column"));
        re.RE_SetColorGrading(4, Material("row"));
        re.RE_SetColorGrading(-1, Material("row"));
    });

    Picture lookup = Picture::Filled(SIDE, SIDE * SIDE * COLOR_GRADE_SLOTS, BLACK);
    GL_BindForEditing(*tr.colorGradeImage);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, lookup.pixels.data());
    const Picture expected = Picture::Paint(lookup.width, lookup.height, [&](int x, int y) {
        const int slot = y / (SIDE * SIDE);
        return slot % 2 ? graded(x, y % SIDE, y / SIDE % SIDE) : identity(x, y % SIDE, y / SIDE % SIDE);
    });
    EXPECT_EQ(lookup.CountDifferences(expected, 0), 0);
}

} // namespace
