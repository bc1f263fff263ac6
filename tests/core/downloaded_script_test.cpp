// A downloaded package's script runs as the package's, even when the player's hand runs it, and all that it leads to
// keeps the package; what it changes at the player's asking is saved as the player's choices are. The storage is this
// test's own, so that it can tell a downloaded package's file from one of the program's own packages.
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/script/delay.h"
#include "core/storage.h"
#include "support/script.h"

#include <gmock/gmock.h>

#include <map>
#include <tuple>

namespace {

struct PakFile {
    std::string text;
    Cmd::PackageSource source;
};

std::map<std::string, PakFile, std::less<>>& PakFiles()
{
    static std::map<std::string, PakFile, std::less<>> files;
    return files;
}

const PakFile* FindPakFile(std::string_view path, std::error_code& err)
{
    const auto found = PakFiles().find(path);
    if (found == PakFiles().end()) {
        err = std::make_error_code(std::errc::no_such_file_or_directory);
        return nullptr;
    }
    err.clear();
    return &found->second;
}

} // namespace

namespace Storage {

std::string ReadHomeFile(std::string_view, std::error_code& err)
{
    err = std::make_error_code(std::errc::no_such_file_or_directory);
    return "";
}

int64_t HomeFileSize(std::string_view, std::error_code& err)
{
    err = std::make_error_code(std::errc::no_such_file_or_directory);
    return 0;
}

std::string ReadPakFile(std::string_view path, std::error_code& err)
{
    const PakFile* file = FindPakFile(path, err);
    return file ? file->text : "";
}

int64_t PakFileSize(std::string_view path, std::error_code& err)
{
    const PakFile* file = FindPakFile(path, err);
    return file ? static_cast<int64_t>(file->text.size()) : 0;
}

Cmd::PackageSource PakFileSource(std::string_view path)
{
    const auto found = PakFiles().find(path);
    return found == PakFiles().end() ? Cmd::NO_DOWNLOADED_PACKAGE : found->second.source;
}

Cmd::CompletionResult CompleteHomeFile(std::string_view, std::string_view, std::string_view)
{
    return {};
}

Cmd::CompletionResult CompletePakFile(std::string_view, std::string_view)
{
    return {};
}

} // namespace Storage

namespace {

// Whether each probe ran as the player's, whose it was, and whether its changes hold for this run only.
using Ran = std::tuple<std::string, bool, std::string, bool>;
std::vector<Ran> ran;
const Cmd::FunctionCmd probeCmd("t.dlProbe", Cmd::BASE, "", [](const Cmd::Args& args) {
    ran.emplace_back(args.Argv(1), Cmd::RunningPlayerCommand(), Cmd::DescribeOwner(Cmd::RunningCommandOwner()),
                     Cmd::ChangeHoldsForThisRunOnly());
});
// As a module's host would: appended, not queued as a follow-up.
const Cmd::FunctionCmd appendCmd("t.dlAppend", Cmd::BASE, "",
                                 [](const Cmd::Args& args) { Cmd::BufferCommandText(args.ConcatArgs(1)); });

constexpr std::string_view DOWNLOADED_SCRIPT = R"(t.dlProbe read
set t.dlValue "t.dlProbe vstr"
vstr t.dlValue
t.dlAppend t.dlProbe appended
delay 1f t.dlProbe delayed
alias t.dlAlias t.dlProbe alias
t.dlAlias
preset -q own.cfg
)";

struct DownloadedScriptTest : testing::Test {
    static void SetUpTestSuite()
    {
        PakFiles()["extra.cfg"] = {std::string(DOWNLOADED_SCRIPT), Cmd::SourceOfDownloadedPackage("extra_2.hpk")};
        PakFiles()["own.cfg"] = {"t.dlProbe own", Cmd::NO_DOWNLOADED_PACKAGE};
        Cmd::BufferPlayerConfigurationBoundary();
        Cmd::ExecuteCommandBuffer();
    }

    DownloadedScriptTest() { ran.clear(); }

    static void RunAll(const std::function<void()>& queue)
    {
        queue();
        Support::RunWithDelaysDue();
        Support::RunScript("unalias t.dlAlias");
    }
};

std::vector<Ran> PackagesRun(bool holdsForThisRunOnly)
{
    const std::string package = "a package's script (from extra_2.hpk)";
    std::vector<Ran> runs;
    for (const char* probe : {"read", "vstr", "alias", "own", "appended", "delayed"}) {
        runs.emplace_back(probe, false, package, holdsForThisRunOnly);
    }
    return runs;
}

// Run by the player's command or by a press of the player's binding, the package's file is the package's, with all it
// leads to, and a program's package's file that it runs with it; what it changes is saved, as the player asked.
TEST_F(DownloadedScriptTest, IsThePackagesWhenThePlayerRunsIt)
{
    RunAll([] { Cmd::BufferPlayerCommands("preset -q extra.cfg"); });
    EXPECT_THAT(ran, testing::UnorderedElementsAreArray(PackagesRun(false)));
    EXPECT_EQ(Cmd::DownloadedPackageFile(Cvar::SetterOf("t.dlValue").downloaded), "extra_2.hpk");
    EXPECT_TRUE(Cvar::SetterOf("t.dlValue").package);

    ran.clear();
    RunAll([] { Cmd::BufferOwnedCommandTextInFront("preset -q extra.cfg", false, {.player = true}); });
    EXPECT_THAT(ran, testing::UnorderedElementsAreArray(PackagesRun(false)));
}

// Run by anyone else, it is the package's too, and what it changes past the player's files holds for this run only.
TEST_F(DownloadedScriptTest, IsThePackagesForThisRunOnlyWhenOthersRunIt)
{
    RunAll([] { Cmd::BufferCommandText("preset -q extra.cfg"); });
    EXPECT_THAT(ran, testing::UnorderedElementsAreArray(PackagesRun(true)));
    EXPECT_FALSE(Cmd::ChangeHoldsForThisRunOnly());
}

// A file of the program's own packages, run by the player's hand, stays the player's.
TEST_F(DownloadedScriptTest, AProgramsPackagesFileStaysThePlayers)
{
    RunAll([] { Cmd::BufferPlayerCommands("preset -q own.cfg"); });
    EXPECT_THAT(ran, testing::ElementsAre(Ran{"own", true, "the player", false}));
}

} // namespace
