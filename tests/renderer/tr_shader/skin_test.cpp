// Skin files and their registry.
#include "renderer/tr_shader/material_test.h"
#include "renderer/tr_skin/skin.h"

using testing::HasSubstr;

namespace {

using SkinTest = MaterialTest;

TEST_F(SkinTest, ReadsSurfacesAndModels)
{
    // The tag_ line is skipped and an md3_ line names a model. The last line has neither a comma
    // nor a closing quote, yet still gives a surface.
    Load({{"scripts/a.shader", "skin/head { {\nmap $white\n} }"},
          {"a.skin", "// comment\ntag_head,\nHead,skin/head.tga\n/* x */ MD3_hat,hat.md3\n\"left arm\" \"gone"}});

    // Handle 0 belongs to the default skin, so the first skin read gets 1.
    ASSERT_EQ(RE_RegisterSkin("a.skin"), 1);
    EXPECT_EQ(RE_RegisterSkin("A.SKIN"), 1);
    // Surface names are stored in lower case, and material names lose their extension.
    EXPECT_THAT(Run(R_SkinList_f, {}), HasSubstr("  0:<default skin>\n        = <default>\n"
                                                 "  1:a.skin\n       head = skin/head\n       left arm = gone\n---"));
    const skin_t& skin = *tr.skins[1];
    EXPECT_FALSE(skin.surfaces[0]->shader->defaulted);
    ASSERT_EQ(skin.numModels, 1);
    EXPECT_STREQ(skin.models[0]->type, "MD3_hat");
    EXPECT_STREQ(skin.models[0]->model, "hat.md3");
}

TEST_F(SkinTest, IgnoresEntriesBeyondItsRoom)
{
    std::string text;
    for (int i = 0; i < 40; ++i) {
        // Models and surfaces alternate, so surfaces must still be read after the room for models
        // runs out.
        text += "md3_part,model\nsurface" + std::to_string(i) + ",material\n";
    }
    Load({{"big.skin", text}});

    const skin_t& skin = *tr.skins[RE_RegisterSkin("big.skin")];
    EXPECT_EQ(skin.numModels, 5);
    ASSERT_EQ(skin.numSurfaces, 32);
    // The first 32 are kept and later ones dropped.
    EXPECT_STREQ(skin.surfaces[31]->name, "surface31");
}

TEST_F(SkinTest, FailuresGiveTheDefaultSkin)
{
    std::vector<Support::PakFile> files;
    for (int i = 0; i < MAX_SKINS; ++i) {
        // A skin without surfaces counts as a failure although its file exists.
        files.push_back({std::to_string(i), "md3_only,model"});
    }
    Load(files);

    EXPECT_EQ(RE_RegisterSkin(""), 0);
    EXPECT_EQ(RE_RegisterSkin(std::string(64, 'n').c_str()), 0);
    EXPECT_EQ(RE_RegisterSkin("missing"), 0);
    // None of the three refusals above used up a place.
    EXPECT_EQ(tr.numSkins, 1);

    for (const Support::PakFile& file : files) {
        ASSERT_EQ(RE_RegisterSkin(file.path.c_str()), 0);
        // The second call finds the failed skin again and must not take another place.
        ASSERT_EQ(RE_RegisterSkin(file.path.c_str()), 0);
    }
    EXPECT_EQ(tr.numSkins, MAX_SKINS);
    // The default skin holds one place, so the last of the files is the one left over.
    EXPECT_THAT(log.Text(), HasSubstr("RE_RegisterSkin( '1023' ) MAX_SKINS hit"));
}

} // namespace
