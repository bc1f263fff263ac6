// The test card as render commands; test_card.py draws the same card with Pillow. Its materials are in
// test_card.shader, which the real program's test of the card loads too.
#include "renderer/tr_cmds/test_card.h"

#include "renderer/public/polygons.h"

#include "core/text/strings.h"
#include "support/scratch_directory.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace Support;

namespace {

constexpr Pixel ORANGE{255, 128, 0};
constexpr Pixel VIOLET{160, 60, 220};

Pixel Quarter(bool right, bool lower)
{
    return lower ? (right ? WHITE : BLUE) : (right ? GREEN : RED);
}

polyVert_t Corner(float x, float y, const Pixel& color)
{
    return {{x, y, 0}, {0, 0}, {color.red, color.green, color.blue, color.alpha}};
}

void QueueCard(const refexport_t& re, int plain, int quarters)
{
    // The scissor is the frame's first command, and counts from the bottom.
    re.RE_ScissorSet(10, 200, 40, 30);
    re.RE_SetColor(Color::Red);
    re.RE_StretchPic(0, 0, 320, 240, 0, 0, 1, 1, plain);
    re.RE_ScissorEnable(false);

    re.RE_SetColor(Color::White);
    re.RE_StretchPic(60, 10, 80, 40, 0, 0, 1, 1, quarters);

    // The region cuts the first picture on all sides, hides the second, and means nothing to a rotated one.
    const float region[] = {160, 10, 210, 50};
    re.RE_SetClipRegion(region);
    re.RE_StretchPic(150, 0, 80, 80, 0, 0, 1, 1, quarters);
    re.RE_StretchPic(210, 10, 20, 20, 0, 0, 1, 1, quarters);
    re.RE_RotatedPic(230, 30, 60, 20, 0, 0, 1, 1, quarters, 90);
    re.RE_SetClipRegion(nullptr);

    re.RE_StretchPicGradient(10, 80, 100, 64, 0, 0, 1, 1, plain, Color::Blue, 0);
    re.RE_SetColor(Color::Green.WithAlpha(0.5f));
    re.RE_StretchPic(90, 100, 40, 20, 0, 0, 1, 1, plain);

    const polyVert_t house[] = {Corner(190, 80, ORANGE), Corner(230, 100, ORANGE), Corner(230, 140, ORANGE),
                                Corner(150, 140, ORANGE), Corner(150, 100, ORANGE)};
    re.RE_2DPolyies(house, 5, plain);

    // One half of each rectangle is wound each way. A fan that faces away is culled, before and after them.
    const polyVert_t facingAway[] = {Corner(250, 160, RED), Corner(250, 220, RED), Corner(310, 220, RED)};
    const polyVert_t rectangle[] = {Corner(0, 0, VIOLET), Corner(80, 0, VIOLET), Corner(80, 60, VIOLET),
                                    Corner(0, 60, VIOLET)};
    const int bothWindings[] = {0, 1, 2, 0, 3, 2};
    re.RE_2DPolyies(facingAway, 3, plain);
    re.RE_2DPolyiesIndexed(rectangle, 4, bothWindings, 6, 10, 160, plain);
    re.RE_2DPolyiesIndexed(rectangle, 4, bothWindings, 6, 110, 160, plain);
    re.RE_2DPolyies(facingAway, 3, plain);
}

// The card as test_card.py draws it with Pillow, drawn once for the whole program.
const Picture& PillowCard(int width, int height)
{
    static const Picture card = [&] {
        const ScratchDirectory directory;
        const std::string path = directory.Path("card.rgba");
        const int status = std::system(Str::Format("%s '%s' %d %d", TEST_CARD_COMMAND, path, width, height).c_str());
        const std::string bytes = directory.Read("card.rgba");
        if (status != 0 || bytes.size() != sizeof(Pixel) * width * height) {
            throw std::runtime_error("test_card.py did not draw the card");
        }
        const auto* pixels = reinterpret_cast<const Pixel*>(bytes.data());
        return Picture{width, height, {pixels, pixels + bytes.size() / sizeof(Pixel)}};
    }();
    return card;
}

std::string Materials()
{
    std::ifstream file(TEST_CARD_MATERIALS);
    if (!file) {
        throw std::runtime_error("cannot read " TEST_CARD_MATERIALS);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TestCardTest::TestCardTest()
{
    const Picture quarters = Picture::Paint(2, 2, [](int x, int y) { return Quarter(x, y); });
    AddFiles({{"scripts/card.shader", Materials()}, {"card/quarters.tga", quarters.Tga()}});
}

void TestCardTest::ExpectTestCard()
{
    const int plain = Material(PLAIN);
    const int quarters = Material(QUARTERS);
    const Picture drawn = Draw([&] { QueueCard(re, plain, quarters); });
    EXPECT_EQ(drawn.CountDifferences(PillowCard(WIDTH, HEIGHT), 2), 0);
}
