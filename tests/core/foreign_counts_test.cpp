// What packages' scripts create in number has a bound. The counts hold for the whole process, so this runs alone.
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/script/delay.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

using Support::RunScript;
using testing::HasSubstr;

namespace {

struct ForeignCountsTest : testing::Test {
    Support::ScratchFileSystem fs;
};

// What packages' scripts create in number (pending delays, cvars, aliases) stops at its bound; the player's own use
// goes on past it, and so do the delays that no one owns, which are counted apart from the packages'.
TEST_F(ForeignCountsTest, WhatPackagesCreateInNumberHasABound)
{
    std::string script;
    for (int i = 0; i < 9000; i++) {
        script += Str::Format("set t.many%d 1\nalias t.manyAlias%d echo\ndelay 1000000 echo\n", i, i);
    }
    fs.LoadPak("many", {{"many.cfg", script}, {"oneMore.cfg", "delay 1f echo"}});
    RunScript("preset -q many.cfg");
    EXPECT_EQ(Cvar::GetValue("t.many8191"), "1");
    EXPECT_EQ(Cvar::GetValue("t.many8192"), "");
    EXPECT_TRUE(Cmd::CommandExists("t.manyAlias4095"));
    EXPECT_FALSE(Cmd::CommandExists("t.manyAlias4096"));
    Cmd::RunDueDelays(); // a new frame, for the count of notices
    EXPECT_THAT(RunScript("preset -q oneMore.cfg"), HasSubstr("the pending delays may number only 4096"));
    EXPECT_EQ(RunScript("delay 1000000 echo"), "");

    Cmd::BufferPlayerCommands("set t.playersOwn 1; alias t.playersAlias echo");
    Cmd::ExecuteCommandBuffer();
    EXPECT_EQ(Cvar::GetValue("t.playersOwn"), "1");
    EXPECT_TRUE(Cmd::CommandExists("t.playersAlias"));
    Cmd::BufferPlayerCommands("undelayAll; clearAliases");
    Cmd::ExecuteCommandBuffer();
    EXPECT_EQ(RunScript("preset -q oneMore.cfg"), "");
}

} // namespace

namespace {

class ModulesCommand : public Cmd::CmdBase {
public:
    ModulesCommand() : CmdBase(Cmd::CGAME_VM) {}
    void Run(const Cmd::Args&) const override {}
};

// The commands that modules register have a bound; one that a module removes makes room again, and the engine's own
// registrations are not counted.
TEST_F(ForeignCountsTest, WhatModulesRegisterInNumberHasABound)
{
    const ModulesCommand command;
    int registered = 0;
    {
        const Cmd::ModuleRequestScope request;
        for (int i = 0; i < 4100; i++) {
            registered += Cmd::AddCommand(Str::Format("t.modules%d", i), command, "");
        }
        EXPECT_EQ(registered, 4096);
        Cmd::RemoveCommand("t.modules0");
        EXPECT_TRUE(Cmd::AddCommand("t.modulesAgain", command, ""));
        EXPECT_FALSE(Cmd::AddCommand("t.modulesOneMore", command, ""));
    }
    EXPECT_TRUE(Cmd::AddCommand("t.engines", command, ""));
    for (int i = 1; i < 4096; i++) {
        Cmd::RemoveCommand(Str::Format("t.modules%d", i));
    }
    Cmd::RemoveCommand("t.modulesAgain");
    Cmd::RemoveCommand("t.engines");
}

} // namespace
