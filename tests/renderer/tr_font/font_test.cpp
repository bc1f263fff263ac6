// Fonts: the registry, and glyphs as they reach the screen.
#include "core/text/utf8.h"
#include "filesystem/pak_path.h"
#include "renderer/public/font.h"
#include "renderer/tr_font/atlas.h"
#include "support/renderer_test.h"
#include "support/shell.h"

#include <cstring>

using namespace Support;

namespace {

// Registers fonts through the public entry points, looks up single glyphs and, where pixels
// matter, draws them as stretched pictures and reads the window back. A glyph leads to its page
// through its material, and material 0 means that there is nothing to draw. The renderer is
// started by each test and not by the fixture, because some tests have to set cvars or add files
// first.
constexpr char FONT[] = "fonts/unifont.ttf";

class Fonts : public RendererTest {
protected:
    glyphInfo_t Glyph(fontInfo_t* font, int codePoint)
    {
        // Left uninitialised: RE_GlyphChar has to fill the whole struct, also for an absent glyph,
        // and the comparison by memcmp below relies on it.
        glyphInfo_t glyph;
        re.RE_GlyphChar(font, codePoint, &glyph);
        return glyph;
    }

    void DrawGlyph(const glyphInfo_t& glyph, int x, int baseline)
    {
        // The y axis points down and top is the height above the baseline, so a baseline of 9 with
        // a top of 9 starts at row 0. The texture coordinates span the cell, not just the glyph.
        re.RE_StretchPic(x, baseline - glyph.top, glyph.cellWidth, glyph.cellHeight, glyph.s0, glyph.t0, glyph.s1,
                         glyph.t1, glyph.material);
    }
};

TEST_F(Fonts, AreSharedCountedAndLimited)
{
    Start();
    fontInfo_t* const font = re.RE_RegisterFont(FONT, nullptr, 0);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->scale, 3);
    // Size 0 and size 12 are the same font, and neither letter case nor extension makes a new one.
    // The font now has two references.
    EXPECT_EQ(re.RE_RegisterFont("FONTS/unifont.otf", nullptr, 12), font);
    EXPECT_FALSE(re.RE_RegisterFont(FONT, "fonts/missing.ttf", 13));
    EXPECT_FALSE(re.RE_RegisterFont("default.cfg", nullptr, 13));

    // Sizes 13 to 27 add fifteen fonts to the first, which fills all sixteen places. The two
    // failed attempts above must not have taken any.
    for (int size = 13; size < 13 + 15; size++) {
        ASSERT_TRUE(re.RE_RegisterFont(FONT, nullptr, size));
    }
    EXPECT_FALSE(re.RE_RegisterFont(FONT, nullptr, 40));
    EXPECT_TRUE(log.Contains("Too many fonts"));
    // Null drops one reference of every font. The first had two and stays usable; the others had
    // one and make room for size 40.
    re.RE_UnregisterFont(nullptr);
    EXPECT_NE(Glyph(font, 'a').material, 0);
    EXPECT_TRUE(re.RE_RegisterFont(FONT, nullptr, 40));
}

// The faces do not outlive FreeType, so a font is gone after a restart however often it was registered. (Like the
// client, the fixture drops one reference of each before.)
TEST_F(Fonts, AShutdownReleasesEveryFontWhateverItsCount)
{
    Start();
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(re.RE_RegisterFont(FONT, nullptr, 16));
    }
    Restart();
    // Sixteen new sizes fit only if the font of size 16 is gone despite its three references.
    for (int size = 17; size < 17 + 16; size++) {
        ASSERT_TRUE(re.RE_RegisterFont(FONT, nullptr, size)) << size;
    }
}

TEST_F(Fonts, TheScaleIsTheClampedCvarOverTheSize)
{
    // At size 16 the expected scales are 64 / 16, 24 / 16 and 48 / 16: the values 100 and 10 are
    // brought to the nearest bound, and 48 is taken as it is.
    for (const auto& [value, scale] : {std::pair("100", 4.0f), std::pair("10", 1.5f), std::pair("48", 3.0f)}) {
        Set("r_fontScale", value);
        Restart();
        fontInfo_t* const font = re.RE_RegisterFont(FONT, nullptr, 16);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->scale, scale) << value;
        re.RE_UnregisterFont(font);
    }
}

TEST_F(Fonts, WhatBothFacesLackIsTheReplacementGlyph)
{
    constexpr int HEBREW_ALEF = 0x5D0;
    AddFiles({{"fonts/other.ttf", Shell("cat /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}});
    Set("r_smp", "1");
    Start();
    fontInfo_t* const alone = re.RE_RegisterFont(FONT, nullptr, 20);
    fontInfo_t* const backed = re.RE_RegisterFont(FONT, "fonts/other.ttf", 21);
    const glyphInfo_t replacement = Glyph(alone, 0);
    EXPECT_NE(replacement.material, 0);
    // A negative number, a surrogate, the replacement character itself, the first value past
    // Unicode's 0x10FFFF, and two characters that the face lacks.
    for (const int codePoint : {-1, 0xD800, 0xFFFD, 0x110000, 0x4E2D, HEBREW_ALEF}) {
        const glyphInfo_t glyph = Glyph(alone, codePoint);
        EXPECT_EQ(std::memcmp(&glyph, &replacement, sizeof(glyph)), 0) << codePoint;
    }
    // The second face supplies the glyph, yet the page goes by the first one's name. The 5 is
    // 0x5D0 / 256 and the 21 is the size.
    EXPECT_STREQ(Glyph(backed, HEBREW_ALEF).materialName, "fonts/unifont_5_0_21.png");

    // Chunks are first drawn in the middle of a frame.
    const Picture picture = Draw([&] {
        int x = 4;
        for (const char32_t c : Str::UTF8To32("Halvane: Grüße Ωא 中")) {
            DrawGlyph(Glyph(backed, c), x, 40);
            x += Glyph(backed, c).advance;
        }
    });
    EXPECT_GT(picture.Count(WHITE, 64), 500);
}

TEST_F(Fonts, EachPageHasItsOwnMaterialEvenUnderALongName)
{
    // 6 + 53 + 4 = 63 characters, which fill 64 bytes with the terminating null.
    const std::string name = "fonts/" + std::string(53, 'n') + ".ttf";
    Start();
    AddFiles({{name, FS::PakPath::ReadFile(FONT)}});
    fontInfo_t* const font = re.RE_RegisterFont(name.c_str(), nullptr, 150);
    ASSERT_TRUE(font);
    const glyphInfo_t bar = Glyph(font, '|');
    EXPECT_NE(bar.material, Glyph(font, '!').material);
    // The glyph that did not fit opens the next page at its corner.
    int pages = 1;
    for (int c = '!' + 1; c <= '~'; c++) {
        const glyphInfo_t glyph = Glyph(font, c);
        ASSERT_NE(glyph.material, 0) << c;
        // Neighbouring characters with different materials mark the start of a new page.
        if (glyph.material != Glyph(font, c - 1).material) {
            pages++;
            EXPECT_EQ(glyph.s0, 0) << c;
            EXPECT_EQ(glyph.t0, 0) << c;
        }
    }
    EXPECT_GT(pages, 1);

    // The bar fills its cell but for the margin.
    const Picture picture = Draw([&] { DrawGlyph(bar, 0, bar.top); });
    for (int y = 0; y < HEIGHT; y++) {
        // The two rows at either end of the bar are left unchecked, as the margin may soften them;
        // from bar.height on, the window must be black.
        if (y > 1 && y < bar.height - 2) {
            EXPECT_THAT(picture.At(bar.pitch / 2, y), IsNear(WHITE)) << y;
        } else if (y >= bar.height) {
            EXPECT_THAT(picture.At(bar.pitch / 2, y), IsNear(BLACK)) << y;
        }
    }
}

TEST(FontPages, ShrinkWhileTheUsedRowsFitHalfWithARowToSpare)
{
    // A page is halved while used + 2 <= half: 254 rows fit 256 but 255 need 512, and likewise 126
    // fit 128 but 127 need 256.
    for (const auto& [used, height] : {std::pair(100, 128), std::pair(255, 512), std::pair(254, 256),
                                       std::pair(127, 256), std::pair(126, 128), std::pair(512, 512)}) {
        EXPECT_EQ(R_AtlasPageHeight(used), height) << used;
    }
}

TEST_F(Fonts, GlyphsTooLargeForAPageAreAbsent)
{
    Start();
    fontInfo_t* const font = re.RE_RegisterFont(FONT, nullptr, 2000);
    ASSERT_TRUE(font);
    // Registration succeeds at this size; only the glyphs that do not fit have no material, while
    // the small full stop still has one.
    EXPECT_EQ(Glyph(font, 'M').material, 0);
    EXPECT_NE(Glyph(font, '.').material, 0);
}

TEST_F(Fonts, AGlyphFileIsUsedInPlaceOfOutlines)
{
    std::vector<glyphInfo_t> glyphs(256);
    // The material number 77 is stale on purpose of the test: the red pixel at the end appears
    // only if the material is found again by its name.
    glyphs['a'] = {.height = 9,
                   .top = 9,
                   .bottom = 0,
                   .pitch = 8,
                   .advance = 8,
                   .cellWidth = 8,
                   .cellHeight = 9,
                   .s0 = 0,
                   .t0 = 0,
                   .s1 = 1,
                   .t1 = 1,
                   .material = 77,
                   .materialName = "fonts/page"};
    // The length is given because the string would otherwise end at the first zero byte. As a
    // little-endian float the four bytes are 2.0, the scale expected below.
    const std::string file = std::string(reinterpret_cast<const char*>(glyphs.data()), 256 * sizeof(glyphInfo_t)) +
                             std::string("\0\0\0\x40", 4);
    // Only the file for size 9 has a byte after the scale; the one for size 10 ends too early and
    // is refused.
    AddFiles({{"fonts/fontImage_9.dat", file + "n"},
              {"fonts/fontImage_10.dat", file},
              {"fonts/page.tga", Picture::Filled(2, 2, RED).Tga()}});
    Start();
    EXPECT_FALSE(re.RE_RegisterFont("any", nullptr, 10));
    // The second face does not exist, which does not matter once a glyph file is found.
    fontInfo_t* const font = re.RE_RegisterFont("any", "fonts/ignored.ttf", 9);
    ASSERT_TRUE(font);
    EXPECT_EQ(Str::Format("%s %g %d", font->name, font->scale, font->lineHeight), "any#9 2 9");
    // The table ends at 255, so 0x100 is the first code point without an entry.
    EXPECT_EQ(Glyph(font, 0x100).material, 0);
    EXPECT_THAT(Draw([&] { DrawGlyph(Glyph(font, 'a'), 0, 9); }).At(4, 4), IsNear(RED));
}

} // namespace
