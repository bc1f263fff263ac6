// The test card, once as render commands and once pixel by pixel.
#include "renderer/tr_cmds/test_card.h"

#include "renderer/public/polygons.h"

#include <cmath>

using namespace Support;

namespace {

constexpr const char* SCRIPT = R"(
card/plain
{
    {
        map $whiteimage
        blendFunc blend
        rgbGen vertex
        alphaGen vertex
    }
}
card/quarters
{
    {
        nearest
        map card/quarters
        blendFunc blend
        rgbGen vertex
        alphaGen vertex
    }
}
)";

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

uint8_t Mix(uint8_t from, uint8_t to, double fraction)
{
    return static_cast<uint8_t>(std::lround(from + (to - from) * fraction));
}

Pixel Mix(const Pixel& from, const Pixel& to, double fraction)
{
    return {Mix(from.red, to.red, fraction), Mix(from.green, to.green, fraction), Mix(from.blue, to.blue, fraction)};
}

Pixel CardColor(int x, int y)
{
    const auto within = [&](int left, int top, int width, int height) {
        return x >= left && x < left + width && y >= top && y < top + height;
    };
    const double centerX = x + 0.5;
    const double centerY = y + 0.5;

    if (within(10, 10, 40, 30)) {
        return RED;
    }
    if (within(60, 10, 80, 40)) {
        return Quarter(x >= 100, y >= 30);
    }
    if (within(160, 10, 50, 40)) {
        return Quarter(x >= 190, y >= 40);
    }
    if (within(250, 10, 20, 60)) {
        return Quarter(y < 40, x >= 260);
    }
    if (within(150, 80, 80, 60) && centerY - 80 > std::abs(centerX - 190) / 2) {
        return ORANGE;
    }
    if (within(10, 160, 80, 60) || within(110, 160, 80, 60)) {
        return VIOLET;
    }
    const Pixel gradient = within(10, 80, 100, 64) ? Mix(WHITE, BLUE, (centerY - 80) / 64) : BLACK;
    return within(90, 100, 40, 20) ? Mix(gradient, GREEN, 0.5) : gradient;
}

} // namespace

TestCardTest::TestCardTest()
{
    const Picture quarters = Picture::Paint(2, 2, [](int x, int y) { return Quarter(x, y); });
    AddFiles({{"scripts/card.shader", SCRIPT}, {"card/quarters.tga", quarters.Tga()}});
}

void TestCardTest::ExpectTestCard()
{
    const int plain = Material(PLAIN);
    const int quarters = Material(QUARTERS);
    const Picture drawn = Draw([&] { QueueCard(re, plain, quarters); });
    EXPECT_EQ(drawn.CountDifferences(Picture::Paint(WIDTH, HEIGHT, CardColor)), 0);
}
