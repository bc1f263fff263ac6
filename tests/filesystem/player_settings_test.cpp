// The file system's settings that loosen a bound against what a package or a server sends, or that choose the
// packages, are the player's alone.

#include "core/cvar/cvar.h"
#include "filesystem/file_system_test.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

class PlayerSettings : public FileSystemTest {};

// Each as a package's script and as a module's text would set it: refused, with a warning naming the asker.
TEST_F(PlayerSettings, AreNotChangedByAPackageOrAModule)
{
    const std::pair<const char*, const char*> settings[] = {
        {"fs_maxSymlinkDepth", "16"}, {"fs_legacypaks", "on"},   {"client.allowRemotePakDir", "on"},
        {"fs_basepak", "other"},      {"fs_extrapaks", "other"},
    };
    for (const auto& [name, loosened] : settings) {
        SCOPED_TRACE(name);
        const std::string before = Cvar::GetValue(name);
        for (const Cmd::CommandOwner owner : {Cmd::CommandOwner{.package = true}, Cmd::CommandOwner{.module = true}}) {
            Cmd::BufferOwnedCommandText(Str::Format("set %s %s", name, loosened), true, owner);
            Cmd::ExecuteCommandBuffer();
            EXPECT_EQ(Cvar::GetValue(name), before);
        }
        EXPECT_THAT(log.Text(),
                    HasSubstr(Str::Format("Not changing %s for a package's script: only the player sets it", name)));
        EXPECT_THAT(log.Take(), HasSubstr(Str::Format("Not changing %s for a module: only the player sets it", name)));

        Cmd::BufferPlayerCommands(Str::Format("set %s %s", name, loosened));
        Cmd::ExecuteCommandBuffer();
        EXPECT_EQ(Cvar::GetValue(name), loosened);
        const Cmd::EngineWorkScope engine;
        Cvar_Reset(name);
    }
}

// Each link costs a walk through the archive's directory, so not even the player may let a cycle of links go on.
TEST_F(PlayerSettings, TheDepthOfLinksHasABound)
{
    fs.LoadPak("p", {{"loop", "loop", true}});
    Cmd::BufferPlayerCommands("set fs_maxSymlinkDepth 2147483647");
    Cmd::ExecuteCommandBuffer();
    ASSERT_EQ(Cvar::GetValue("fs_maxSymlinkDepth"), "1") << "the loop below would run 2^31 times";
    EXPECT_EQ(Read("loop"), "[No such file]");
}

} // namespace
