// Loading scripts, and finding, remapping and listing materials.
#include "renderer/tr_shader/material_test.h"
#include "renderer/tr_shader/scripts.h"

using testing::HasSubstr;

namespace {

using RegistryTest = MaterialTest;
using enum shaderType_t;

// The stage makes the material usable, so it is not defaulted for being empty. Keywords go on a
// line of their own, before the stage.
std::string Definition(const std::string& name, const std::string& keywords = "")
{
    return name + "\n{\n" + keywords + "\n{\nmap $white\n}\n}\n";
}

// Looking a name up also creates the material, so this parses the definition on first use. The
// result -1 means that no usable definition was found.
float SortOf(const std::string& name)
{
    const shader_t* material = R_FindShader(name, World);
    return material->defaulted ? -1 : material->sort;
}

TEST_F(RegistryTest, FirstDefinitionOfTheLastFileHolds)
{
    // File b comes later, so its definitions win over those of a; within b the first one wins, and
    // case does not count. That makes 13 the sort of "both". In the second definition the block
    // comment inside the word vanishes and leaves "sort 11", and the backslash in the name matches
    // a slash.
    Load({{"scripts/a.shader", Definition("both", "sort 10") + Definition("dir\\first", "so/* */rt 11 // 12")},
          {"scripts/b.shader", Definition("BOTH", "sort 13") + Definition("both", "sort 14")}});
    EXPECT_EQ(SortOf("both"), 13);
    EXPECT_EQ(SortOf("dir/first"), 11);
}

TEST_F(RegistryTest, BrokenFileCostsOnlyItself)
{
    // Each file has a fault or oddity of its own, and "good" stands in the first, so damage that
    // spreads would reach it.
    const std::string startLog = Load({
        {"scripts/a.shader", Definition("good")},
        {"scripts/unbalanced.shader", Definition("lost") + "open {"},
        {"scripts/digit.shader", Definition("2d/name")},
        {"scripts/comment.shader", Definition("kept") + "/* never closed"},
        {"scripts/quote.shader", Definition("cut", "description \"http://host\"")},
        {"scripts/table.shader", "table t { 0} a { } b { } }"},
    });
    EXPECT_THAT(startLog, HasSubstr("Bad shader file scripts/unbalanced.shader has incorrect syntax."));
    EXPECT_THAT(startLog, HasSubstr("Bad shader file scripts/digit.shader has incorrect syntax."));
    EXPECT_EQ(SortOf("good"), SS_OPAQUE);
    // A comment that is never closed swallows only the rest of the file, after the definition.
    EXPECT_EQ(SortOf("kept"), SS_OPAQUE);
    // One unbalanced brace costs the whole file, including the complete definition before it.
    EXPECT_EQ(SortOf("lost"), -1);
    // The table ends at its first closing brace, even with no space before it, so it holds the
    // single value 0.
    EXPECT_EQ(R_FindShaderTable("t")->numValues, 1);

    EXPECT_THAT(Load({}), HasSubstr("no shader files found"));
    // A fresh start forgets the scripts of the one before.
    EXPECT_EQ(SortOf("good"), -1);
}

TEST_F(RegistryTest, TablesAreLimited)
{
    std::string script = "table big { ";
    // More values than a table can hold; those beyond 1024 are dropped.
    for (int i = 0; i < 1030; ++i) {
        script += "1, ";
    }
    // Differs from the first table only in case. The lookup below still gets the first one, with
    // its 1024 values.
    script += "}\ntable BIG { 2 }\n";
    for (int i = 0; i < MAX_SHADER_TABLES; ++i) {
        script += "table t" + std::to_string(i) + " { 1 }\n";
    }

    const std::string startLog = Load({{"scripts/a.shader", script + Definition("after")}});
    EXPECT_THAT(startLog, HasSubstr("FUNCTABLE_SIZE hit"));
    EXPECT_THAT(startLog, HasSubstr("MAX_SHADER_TABLES hit"));
    EXPECT_EQ(R_FindShaderTable("big")->numValues, 1024);
    // "big" takes one of the places, so t1022 is the last of the numbered tables that fits.
    EXPECT_NE(R_FindShaderTable("t1022"), nullptr);
    EXPECT_EQ(R_FindShaderTable("t1023"), nullptr);
    // Too many tables do not stop the reading of the materials that follow.
    EXPECT_EQ(SortOf("after"), SS_OPAQUE);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndExtensionButNotTheType)
{
    // The longest name that fits. The dot in "a.b/wall" checks that only an ending after the last
    // slash is taken for an extension.
    const std::string longest(63, 'n');
    Load({{"scripts/a.shader", Definition("a.b/wall") + Definition(longest, "twoSided")}});

    const shader_t* wall = R_FindShader("a.b/wall", World);
    EXPECT_FALSE(wall->defaulted);
    EXPECT_EQ(R_FindShader("A.B/Wall.tga", World), wall);
    // The same name gives a separate material for another type.
    EXPECT_NE(R_FindShader("a.b/wall", Model), wall);
    EXPECT_EQ(R_FindShader("", World), tr.defaultShader);

    // Its companion's name is cut back to its own.
    const shader_t* cut = R_FindShader(longest + "xyz", World);
    EXPECT_EQ(R_FindShader(longest, World), cut);
    EXPECT_EQ(R_FindShaderByName(longest), cut);

    // Registering is stricter than looking up: 64 characters are refused with handle 0.
    EXPECT_EQ(RE_RegisterShader((longest + "x").c_str(), RSF_DEFAULT), 0);
    EXPECT_THAT(log.Take(), HasSubstr("Shader name exceeds MAX_MVPATH"));
    // One past the last valid handle gives the name of the default material.
    EXPECT_STREQ(RE_GetShaderNameFromHandle(tr.numShaders), "<default>");
}

TEST_F(RegistryTest, FailedNameIsNotTriedAgain)
{
    Load({});
    const shader_t* failed = R_FindShader("missing.png", World);
    // The message shows the name as it was asked for, extension included.
    EXPECT_EQ(log.Take(), "^3Warn: Couldn't find image file 'missing.png'\n");
    // A failure is remembered for the name under all the types tried here, so the image is not
    // searched for and reported again.
    EXPECT_EQ(R_FindShader("missing", Model), failed);
    EXPECT_EQ(RE_RegisterShader("missing", RSF_DEFAULT), 0);
    EXPECT_EQ(log.Take(), "");
}

TEST_F(RegistryTest, FullRegistryStaysSortedAndLeavesTheDefaultMaterialAlone)
{
    std::string script = Definition("last", "twoSided") + Definition("over", "twoSided");
    for (int i = 0; i < MAX_SHADERS; ++i) {
        // 7 and 22 share no factor, so the sorts run through 1 to 22 out of order: 1, 8, 15, 22, 7
        // and so on. They repeat every 22 materials, which tests how ties are ordered.
        script += Definition("m" + std::to_string(i), "sort " + std::to_string(1 + i * 7 % 22));
    }
    Load({{"scripts/a.shader", script}});
    // 2D materials have no companion, so each takes one place. The loop stops with a single place
    // free.
    for (int i = 0; tr.numShaders < MAX_SHADERS - 1; ++i) {
        R_FindShader("m" + std::to_string(i), Picture);
    }

    const shader_t* last = R_FindShader("last", World);
    // "last" takes the final place and leaves none for the companion it needs, so it keeps writing
    // depth itself.
    EXPECT_EQ(last->depthShader, nullptr);
    EXPECT_TRUE(last->stages[0]->stateBits & GLS_DEPTH_WRITE);

    log.Take();
    // With no place left, the caller gets the default material, whose own companion must not
    // change through the failed attempt.
    EXPECT_EQ(R_FindShader("over", World), tr.defaultShader);
    EXPECT_EQ(log.Take(), "^3Warn: GeneratePermanentShader - MAX_SHADERS hit\n");
    EXPECT_EQ(tr.defaultShader->depthShader, tr.shaders[1]);

    for (int i = 1; i < MAX_SHADERS; ++i) {
        const shader_t& before = *tr.sortedShaders[i - 1];
        const shader_t& material = *tr.sortedShaders[i];
        ASSERT_EQ(material.sortedIndex, i);
        // Equal sorts are ordered by index, so no two neighbours may compare equal.
        ASSERT_LT(std::pair(before.sort, before.index), std::pair(material.sort, material.index));
    }
}

TEST_F(RegistryTest, RemapsEveryTypeOfAName)
{
    Load({{"scripts/a.shader", Definition("old") + Definition("new") + Definition("sprite", "deform sprite")}});
    // Two materials exist under one name before the remap, and both have to follow it.
    const shader_t* model = R_FindShader("old", Model);
    const shader_t* world = R_FindShader("old", World);

    // Both remaps are refused, the first for the sprite mode and the second for want of a
    // material, and neither leaves a trace.
    R_RemapShader("old", "sprite", "0");
    R_RemapShader("old", "missing", "0");
    EXPECT_THAT(log.Text(), HasSubstr("shaders old and sprite have different autoSprite modes"));
    EXPECT_THAT(log.Text(), HasSubstr("new shader missing not found"));
    EXPECT_EQ(world->remappedShader, nullptr);

    R_RemapShader("OLD.tga", "new", "0");
    EXPECT_EQ(model->remappedShader, R_FindShaderByName("new"));
    EXPECT_EQ(world->remappedShader, R_FindShaderByName("new"));

    // Remapping a name to itself undoes the remap.
    R_RemapShader("old", "old", "0");
    EXPECT_EQ(world->remappedShader, nullptr);
}

TEST_F(RegistryTest, AMaterialMadeAfterARemapOfItsNameIsRemappedToo)
{
    Load({{"scripts/a.shader", Definition("old") + Definition("new")}});
    // No material called "old" exists yet, so the remap has to be remembered for those made later.
    R_RemapShader("old", "new", "0");
    const shader_t* replacement = R_FindShaderByName("new");
    EXPECT_EQ(R_FindShader("old", World)->remappedShader, replacement);
    EXPECT_EQ(R_FindShader("OLD.jpg", Light, RSF_LIGHT_ATTENUATION)->remappedShader, replacement);
    EXPECT_EQ(R_FindShader("new", World)->remappedShader, nullptr) << "only the old name is remapped";

    // The sprite flag gives this material another autoSprite mode than "new" has, so the
    // remembered remap is refused for it, with a warning.
    EXPECT_EQ(R_FindShader("old", Model, RSF_SPRITE)->remappedShader, nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("shaders old and new have different autoSprite modes"));

    R_RemapShader("old", "old", "0");
    EXPECT_EQ(R_FindShader("old", Model)->remappedShader, nullptr);
}

TEST_F(RegistryTest, AlternativesMayReferToEachOther)
{
    // While "a" is being made it asks for "b", which refers back to "a" before that is finished.
    // It also names itself.
    Load({{"scripts/a.shader", Definition("a", "when broken b\nwhen OFF missing\nwhen idle a\nwhen late b") +
                                   Definition("b", "when idle a")}});
    // Has to come before the lookups, since "when" is resolved while a material is parsed. The
    // places count from 1, and an empty token ends the list, so "late" is unknown.
    R_SetAltShaderTokens("broken,off,idle,,late");

    const shader_t& a = *R_FindShader("a", Model);
    const shader_t& b = *R_FindShader("b", Model);
    EXPECT_EQ(a.altShaders[1].index, b.index);
    // The token matches without regard to case, but the material it names is missing, which gives
    // index 0.
    EXPECT_EQ(a.altShaders[2].index, 0);
    EXPECT_EQ(a.altShaders[3].index, a.index);
    EXPECT_EQ(b.altShaders[3].index, a.index);
    EXPECT_THAT(log.Text(), HasSubstr("unknown parameter 'late' for 'when' in 'a'"));
}

TEST_F(RegistryTest, KeepsRunTimeTextsByTheirFirstToken)
{
    // The calls build on one another. A name already held is refused, whatever its case; a null
    // text removes one entry, and fails if it is gone; two nulls remove everything, so the last
    // call finds no "b".
    EXPECT_TRUE(RE_LoadDynamicShader("a", "a { }"));
    EXPECT_TRUE(RE_LoadDynamicShader("b", "b { }"));
    EXPECT_FALSE(RE_LoadDynamicShader("A", "a { }"));
    EXPECT_FALSE(RE_LoadDynamicShader(nullptr, "c { }"));
    EXPECT_TRUE(RE_LoadDynamicShader("a", nullptr));
    EXPECT_FALSE(RE_LoadDynamicShader("a", nullptr));
    EXPECT_FALSE(RE_LoadDynamicShader("b", "b { }"));
    EXPECT_TRUE(RE_LoadDynamicShader(nullptr, nullptr));
    EXPECT_FALSE(RE_LoadDynamicShader("b", nullptr));
}

TEST_F(RegistryTest, ListsByHandleOrBySort)
{
    Load({{"scripts/a.shader", Definition("x/odd", "sort 12.5") + "x/lit {\ndiffuseMap $white\nglowMap $white\n}"}});
    R_FindShader("x/odd", Picture);
    R_FindShader("x/lit", World);
    R_FindShader("x/gone", Model);

    // A sort of 12.5 has no name to print, so the column stays blank.
    const std::string odd = "2D" + std::string(41, ' ') + ": x/odd\n";
    const std::string lit = "3D_S lighting_PHONG SS_OPAQUE           IA : x/lit\n";
    const std::string gone = "3D_D                SS_FOG                 : x/gone (DEFAULTED)\n";
    // Lines follow the order of creation. The pattern ignores case, and the count covers only the
    // materials listed.
    EXPECT_THAT(Run(R_ShaderList_f, {"shaderlist", "X/*"}), HasSubstr(odd + lit + gone + "3 total shaders\n"));
    // A bare prefix works like one with a star. The sort order moves "x/odd", first by handle, to
    // the end.
    EXPECT_THAT(Run(R_ShaderList_f, {"shaderlist", "x/", "sorted"}), HasSubstr(lit + gone + odd));
    EXPECT_THAT(Run(R_ShaderList_f, {"shaderlist"}), HasSubstr("<default>$depth"));
}

} // namespace
