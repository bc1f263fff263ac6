// An alias runs as its author's, whoever runs it, and what text fills in the registry and the buffer has a bound.
#include "core/command/command.h"
#include "core/cvar/cvar.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/registry.h"
#include "core/script/delay.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

#include <tuple>

using Support::Occurrences;
using Support::RunScript;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// Whether each probe ran as the player's, as a package's, and as a change for this run only.
using Ran = std::tuple<std::string, bool, bool>;
std::vector<Ran> ran;
const Cmd::FunctionCmd ranProbeCmd("ranProbe", Cmd::BASE, "", [](const Cmd::Args& args) {
    ran.emplace_back(args.Argv(1), Cmd::RunningPlayerCommand(), Cmd::RunningPackageScript());
});
const Cmd::FunctionCmd moduleTextCmd("t.moduleText", Cmd::BASE, "", [](const Cmd::Args& args) {
    Cmd::ExecuteModuleTextAfter(args.ConcatArgs(1), true);
});

struct ForeignBoundsTest : testing::Test {
    Support::ScratchFileSystem fs;

    ForeignBoundsTest() { ran.clear(); }
};

// A package's alias, run by the player's own file as the start runs it, by the player's typed line, or through the
// player's alias, runs as the package's; the player's alias that a package runs stays the package's run.
TEST_F(ForeignBoundsTest, AnAliasRunsAsItsAuthorsWhoeverRunsIt)
{
    fs.LoadPak("shadow", {{"shadow.cfg", "alias t.shadow ranProbe packages"}, {"runs.cfg", "t.players"}});
    fs.Home().Write("config/own.cfg", "alias t.players ranProbe players\nt.shadow 3");
    Cmd::BufferCommandText("preset -q shadow.cfg");
    Cmd::BufferCommandText("exec -q own.cfg");
    Cmd::BufferPlayerCommands("t.shadow; t.players");
    Cmd::BufferCommandText("preset -q runs.cfg");
    Cmd::BufferCommandText("t.moduleText alias t.modules ranProbe modules");
    Cmd::BufferPlayerCommands("t.modules");
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran,
                ElementsAre(Ran{"packages", false, true}, Ran{"packages", false, true}, Ran{"players", true, false},
                            Ran{"players", false, true}, Ran{"modules", false, false}));
    EXPECT_TRUE(RunScript("alias t.shadow").find("ranProbe packages") != std::string::npos);
}

// The player's alias is not a package's to redefine or remove; the player may change a package's.
TEST_F(ForeignBoundsTest, APackageCannotRedefineThePlayersAlias)
{
    fs.LoadPak("redefine", {{"redefine.cfg", "alias t.mine ranProbe redefined\nunalias t.mine\nclearAliases\n"
                                             "alias t.theirs ranProbe theirs"}});
    Cmd::BufferPlayerCommands("alias t.mine ranProbe mine");
    Cmd::ExecuteCommandBuffer();
    const std::string log = RunScript("preset -q redefine.cfg");
    EXPECT_THAT(log, HasSubstr("Not redefining the player's alias t.mine for a package's script"));
    Cmd::BufferPlayerCommands("t.mine; alias t.theirs ranProbe changed; t.theirs");
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre(Ran{"mine", true, false}, Ran{"changed", true, false}));
    RunScript("unalias t.mine; unalias t.theirs");
}

// An engine cvar registered after a package's alias took its name takes it back, also when the player's file set the
// cvar first and so created its record without the name.
TEST_F(ForeignBoundsTest, AnEngineCvarTakesItsNameBackFromAPackagesAlias)
{
    fs.LoadPak("names", {{"names.cfg", "alias t.plain ranProbe plain\nalias t.recorded ranProbe recorded"}});
    fs.Home().Write("config/autogen.cfg", "seta t.recorded 3");
    RunScript("preset -q names.cfg; exec -q autogen.cfg");

    const Support::LogCapture log;
    const Cvar::Cvar<int> plain("t.plain", "", Cvar::NONE, 1);
    const Cvar::Cvar<int> recorded("t.recorded", "", Cvar::ARCHIVE, 1);
    EXPECT_THAT(log.Text(), HasSubstr("the command t.plain takes its name back from a package's script"));
    EXPECT_THAT(log.Text(), HasSubstr("the command t.recorded takes its name back from a package's script"));
    EXPECT_EQ(recorded.Get(), 3);
    Cmd::BufferPlayerCommands("t.plain 4; t.recorded 5");
    Cmd::ExecuteCommandBuffer();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(plain.Get(), 4);
    EXPECT_EQ(recorded.Get(), 5);
    Cvar::Unregister("t.plain");
    Cvar::Unregister("t.recorded");
}

} // namespace

namespace {

constexpr size_t VALUE_BOUND = 16 << 10;

std::string Doubling(int lines)
{
    std::string script = "seta t.doubled x\n";
    for (int i = 0; i < lines; i++) {
        script += "set t.doubled \"$t.doubled$$t.doubled$\"\n";
    }
    return script;
}

// A package's script that doubles a value at each line stops at the bound, with the value it had, and the archive
// stays small; twice as many doublings take no longer and no more memory.
TEST_F(ForeignBoundsTest, ADoublingValueStopsAtTheBound)
{
    for (const int lines : {23, 34}) {
        SCOPED_TRACE(lines);
        fs.LoadPak("double" + std::to_string(lines), {{"double.cfg", Doubling(lines)}});
        const std::string log = RunScript("preset -q double.cfg");
        EXPECT_EQ(Cvar::GetValue("t.doubled").size(), VALUE_BOUND);
        EXPECT_THAT(log,
                    HasSubstr("Not changing t.doubled: a value may have only 16384 bytes, and this one has 32768"));
        EXPECT_LT(Cvar::ArchiveText().size(), 2 * VALUE_BOUND);
    }
}

// The value bound holds on every road; a command whose expanded text passes its bound does not run; a module's
// registration default past the value bound is refused.
TEST_F(ForeignBoundsTest, ValuesAndExpandedCommandsHaveBounds)
{
    const std::string longest(VALUE_BOUND, 'v');
    Cvar::SetValue("t.bounded", longest);
    EXPECT_EQ(Cvar::GetValue("t.bounded"), longest);
    Cvar::SetValue("t.bounded", longest + "v");
    Cvar_Set("t.bounded", longest + "v");
    Cmd::BufferPlayerCommands("set t.bounded " + longest + "v");
    Cmd::ExecuteCommandBuffer();
    EXPECT_EQ(Cvar::GetValue("t.bounded"), longest);

    const std::string log = RunScript("ranProbe $t.bounded$$t.bounded$$t.bounded$\n"
                                      "ranProbe $t.bounded$$t.bounded$$t.bounded$$t.bounded$$t.bounded$");
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(std::get<0>(ran[0]).size(), 3 * VALUE_BOUND);
    EXPECT_THAT(log, HasSubstr("its text with its cvars expanded would pass 65536 bytes"));

    EXPECT_FALSE(Cvar::RegisterForModule(nullptr, "t.moduleDefault", "", Cvar::NONE, longest + "v"));
    EXPECT_TRUE(Cvar::RegisterForModule(nullptr, "t.moduleDefault", "", Cvar::NONE, longest));
}

// Notices that carry a package's text show only a prefix of it, and past a bound in one engine frame are left out
// with one warning, until the next frame.
TEST_F(ForeignBoundsTest, NoticesOfForeignTextAreShortAndBoundedEachFrame)
{
    const std::string longName = "t-" + std::string(10000, 'n');
    std::string script;
    for (int i = 0; i < 100; i++) {
        script += "set " + longName + " 1\n";
    }
    fs.LoadPak("notices", {{"notices.cfg", script}});
    Cmd::RunDueDelays();
    std::string log = RunScript("preset -q notices.cfg");
    EXPECT_EQ(Occurrences(log, "Invalid cvar name 't-nnnn"), 32);
    EXPECT_EQ(Occurrences(log, "notices of a package's or a module's text in this frame: the rest are left out"), 1);
    EXPECT_THAT(log, Not(HasSubstr(std::string(200, 'n'))));
    log = RunScript("preset -q notices.cfg");
    EXPECT_EQ(Occurrences(log, "Invalid cvar name"), 0);

    Cmd::RunDueDelays();
    log = RunScript("preset -q notices.cfg");
    EXPECT_EQ(Occurrences(log, "Invalid cvar name"), 32);
    // The player's own mistakes are all shown.
    for (int i = 0; i < 40; i++) {
        Cmd::BufferPlayerCommands("set bad-name 1");
    }
    EXPECT_EQ(Occurrences(RunScript(""), "Invalid cvar name 'bad-name'"), 40);
}

} // namespace
