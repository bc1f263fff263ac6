// Scripts and skins come with the packages of servers. Whatever is in them may give warnings or a drop, no more.
#include "core/text/strings.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_skin/skin.h"
#include "support/drop.h"
#include "support/renderer_test.h"

#include <random>

using namespace Support;

namespace {

// Feeds randomly damaged material scripts and skins to the renderer and expects it to survive
// them. Mutator swaps words of one valid definition for awkward ones, and the test registers each
// result with drops caught, then draws some of those that got a handle. The generator has a fixed
// seed, so a failing variant comes back at the next run.
constexpr int VARIANTS = 400;
constexpr int DRAWN_VARIANTS = 60; // each new set of deforms costs a GPU program

// Words are cut at spaces, so each line break stays attached to the word before it. Replacing that
// word joins two lines, which is one more kind of damage.
constexpr std::string_view DEFINITION = R"({
 sort 7 cull none
 deformVertexes wave 10 sin 0 1 0 1
 fogParms ( 1 0 0 ) 100
 skyParms - 100
 when a m1
 diffuseMap $white
 glowMap $black
 {
 map $white
 blendFunc GL_SRC_ALPHA , GL_ONE
 rgbGen wave noise 0 1 0 1
 alphaGen const 0.5
 tcMod stretch sin 1 0.5 0 1
 tcMod turb 0 1 0 1
 scroll ramp [ time * 2 ] , - ( 3 % parm0 )
 if 1 + 2 table [ 0.5 ] > 0
 }
 {
 animMap 10 _white _black
 alphaGen wave triangle 0 1 0 1
 rgbGen const ( 1 0.5 0 )
 }
 })";

constexpr std::string_view SKIN = "head , m1 \n tag_a , \n md3_b , \"model\" /* c */ body m2 // d \n";

class Mutator {
public:
    // Drops, repeats or replaces a few of the words.
    std::string operator()(std::string_view text)
    {
        const std::vector<std::string_view> original = Str::Split(text, ' ');
        std::vector<std::string> words(original.begin(), original.end());
        for (size_t changes = 1 + Below(6); changes > 0; --changes) {
            std::string& word = words[Below(words.size())];
            // One time in four the word stays and a random original word is added after it;
            // otherwise an odd one replaces it, and the empty string among those drops the word.
            word = Below(4) == 0 ? word + " " + std::string(original[Below(original.size())]) : odd[Below(odd.size())];
        }

        std::string result;
        for (const std::string& word : words) {
            result += word + " ";
        }
        return result;
    }

private:
    // A plain remainder, because the results of the standard distributions differ between library
    // implementations and would make the variants differ too.
    size_t Below(size_t limit) { return random() % limit; }

    std::mt19937 random{14};
    const std::vector<std::string> odd = {
        "",           "\n",
        "0",          "-1",
        "1e38",       "-1e38",
        "1e999",      "nan",
        "inf",        "1e-44",
        "4294967296", "table",
        "ramp",       "(",
        ")",          "[",
        "]",          ",",
        "\"",         "/*",
        "%",          "x}",
        "\xff\x01",   "rotate 1\n",
        "$lightmap",  std::string(2000, 'w'),
    };
};

using HostileMaterialTest = RendererTest;

TEST_F(HostileMaterialTest, MutatedScriptsAndSkinsOnlyWarnOrDrop)
{
    Mutator mutate;
    std::vector<PakFile> files = {{"scripts/tables.shader", "table ramp { 0, 1 } table empty { }"}};
    for (int i = 0; i < VARIANTS; ++i) {
        const std::string name = "m" + std::to_string(i);
        // The name stays outside the mutation, so that the material can still be looked up.
        files.push_back({"scripts/" + name + ".shader", name + " " + mutate(DEFINITION)});
        files.push_back({name + ".skin", mutate(SKIN)});
    }
    AddFiles(files);
    Start();
    // The token that the definition's "when a m1" line asks for.
    R_SetAltShaderTokens("a");

    int usable = 0;
    for (int i = 0; i < VARIANTS; ++i) {
        const std::string name = "m" + std::to_string(i);
        // Stays 0 if registration drops before the assignment.
        int handle = 0;
        DropMessage([&] { handle = Material(name); });
        DropMessage([&] { RE_RegisterSkin((name + ".skin").c_str()); });
        // Counts usable handles beyond the drawing limit too, since the checks below need the full
        // number.
        if (handle != 0 && ++usable <= DRAWN_VARIANTS) {
            Draw([&] { FillWindow(handle); });
        }
    }
    R_SetAltShaderTokens("");

    // The mutations must leave enough to reach the later steps, and break enough to matter.
    EXPECT_GT(usable, VARIANTS / 4);
    EXPECT_LT(usable, VARIANTS);
}

} // namespace
