// Who may change a cvar: player-only settings by origin, what a module registers and marks, what servers create and
// save, floors, and what the archive's observer is told.
#include "core/command/command.h"
#include "core/cvar/cvar.h"
#include "core/cvar/legacy_cvar.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

using Support::Occurrences;
using testing::HasSubstr;
using testing::Not;

namespace {

const Cmd::CommandOwner PLAYER{.player = true};
const Cmd::CommandOwner PACKAGE{.package = true};
const Cmd::CommandOwner SERVER{.server = true};
const Cmd::CommandOwner REMOTE_CONSOLE{.remoteConsole = true};

bool Archived(std::string_view name)
{
    return *Cvar::GetFlags(name) & Cvar::ARCHIVED;
}

// Runs the commands, split at ';', now as `owner`'s.
void RunAs(std::string_view text, Cmd::CommandOwner owner)
{
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(';', start), text.size());
        Cmd::ExecuteOwnedCommand(text.substr(start, end - start), owner);
        start = end + 1;
    }
}

void AsTheEngine(std::string_view text)
{
    RunAs(text, {.engine = true});
}

void MarkAsTheEngine(std::string_view name, int added, int cleared)
{
    const Cmd::EngineWorkScope engine;
    Cvar::AddFlags(name, added);
    Cvar::ClearFlags(name, cleared);
}

// What the archive writes of the cvar; none without a line.
std::optional<std::string> SavedLine(std::string_view name)
{
    const std::string archive = Cvar::ArchiveText();
    const std::string start = Str::Format("seta %s ", name);
    const size_t at = archive.find(start);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const size_t end = archive.find('\n', at);
    return archive.substr(at + start.size(), end - at - start.size());
}

struct Origin {
    const char* what;
    Cmd::CommandOwner owner;
    bool mayChange;
};

// Only the player's hand and the engine's own work change a player-only setting, its mark and its flags; every other
// origin is refused with the one warning that names it, however often it tries.
TEST(PlayerOnlySettings, ChangeOnlyAtThePlayersHandOrInTheEnginesWork)
{
    static Cvar::Cvar<int> confining("t.rights.confining", "", Cvar::PLAYER_ONLY, 0);
    const Cmd::PackageSource downloaded = Cmd::SourceOfDownloadedPackage("pkg/evil_1.hpk");
    const Origin origins[] = {
        {"the player", PLAYER, true},
        {"the engine", {.engine = true}, true},
        {"a package's script (from evil_1.hpk)", {.package = true, .downloaded = downloaded}, false},
        {"a package's script", PACKAGE, false},
        {"a module", {.module = true}, false},
        {"the remote console", REMOTE_CONSOLE, false},
        {"a server", SERVER, false},
        {"no one", {}, false},
    };
    for (const Origin& origin : origins) {
        AsTheEngine("set t.rights.confining 1");
        MarkAsTheEngine("t.rights.confining", Cvar::NONE, Cvar::ARCHIVED);
        const Support::LogCapture log;
        for (int attempt = 0; attempt < 2; attempt++) {
            RunAs("seta t.rights.confining 2", origin.owner);
        }
        EXPECT_EQ(confining.Get(), origin.mayChange ? 2 : 1) << origin.what;
        EXPECT_EQ(Archived("t.rights.confining"), origin.mayChange) << origin.what;

        AsTheEngine("seta t.rights.confining 3");
        RunAs("reset t.rights.confining", origin.owner);
        EXPECT_EQ(confining.Get(), origin.mayChange ? 0 : 3) << origin.what;
        EXPECT_EQ(Archived("t.rights.confining"), !origin.mayChange) << origin.what;
        {
            const Cmd::OwnerScope asker(origin.owner);
            Cvar::AddFlags("t.rights.confining", Cvar::TEMPORARY);
            Cvar::ClearFlags("t.rights.confining", Cvar::PLAYER_ONLY);
        }
        const int flags = *Cvar::GetFlags("t.rights.confining");
        EXPECT_EQ(flags & (Cvar::TEMPORARY | Cvar::PLAYER_ONLY), origin.mayChange ? Cvar::TEMPORARY : Cvar::PLAYER_ONLY)
            << origin.what;
        MarkAsTheEngine("t.rights.confining", Cvar::PLAYER_ONLY, Cvar::TEMPORARY);
        AsTheEngine("set t.rights.confining 0");

        const std::string warning =
            Str::Format("Not changing t.rights.confining for %s: only the player sets it", origin.what);
        EXPECT_EQ(Occurrences(log.Text(), warning), origin.mayChange ? 0 : 1) << log.Text();
    }
}

struct EchoProxy : Cvar::CvarProxy {
    using CvarProxy::CvarProxy;
    Cvar::OnValueChangedResult OnValueChanged(std::string_view) override { return {true, std::string(description)}; }
    std::string_view description = "the module's";
};

// A module neither registers nor marks the engine's cvars, typed or legacy: the player's own sets of them go on and are
// saved. What a module's menu saves, it still saves.
// A package's "seta" of a player-only setting before the engine registers it, and the player's plain "set" after: the
// value is the player's, the archive mark still the package's, which the registration drops with it; the player's own
// "seta" keeps both.
TEST(PlayerOnlySettings, APackagesArchiveMarkUnderThePlayersValueIsDroppedAtRegistration)
{
    RunAs("seta t.rights.marked 0; set t.rights.marked 9", PACKAGE);
    RunAs("set t.rights.marked 9", PLAYER);
    RunAs("seta t.rights.playersMark 0", PACKAGE);
    RunAs("seta t.rights.playersMark 9", PLAYER);
    static Cvar::Cvar<int> marked("t.rights.marked", "", Cvar::PLAYER_ONLY, 1);
    static Cvar::Cvar<int> playersMark("t.rights.playersMark", "", Cvar::PLAYER_ONLY, 1);
    EXPECT_EQ(marked.Get(), 9);
    EXPECT_FALSE(Archived("t.rights.marked"));
    EXPECT_EQ(SavedLine("t.rights.marked"), std::nullopt);
    EXPECT_EQ(playersMark.Get(), 9);
    EXPECT_EQ(SavedLine("t.rights.playersMark"), "9");
}

TEST(ModuleCvars, CannotRegisterOrMarkTheEngines)
{
    static Cvar::Cvar<float> typed("t.rights.sensitivity", "", Cvar::ARCHIVE, 5);
    const cvar_t* legacy = Cvar_Get("t_rights_pitch", "0.02", Cvar::ARCHIVE);
    Cvar_Get("t_rights_yaw", "0.02", Cvar::NONE);
    const Support::LogCapture log;
    RunAs("seta t_rights_yaw 0.04", {.module = true});
    EXPECT_EQ(SavedLine("t_rights_yaw"), "0.04");
    EXPECT_EQ(log.Text(), "");
    {
        const Cmd::ModuleRequestScope module;
        for (const char* name : {"t.rights.sensitivity", "t_rights_pitch"}) {
            EchoProxy proxy(name, Cvar::NONE, "9");
            EXPECT_FALSE(Cvar::RegisterForModule(&proxy, name, "", Cvar::ROM | Cvar::TEMPORARY, "9")) << name;
            EXPECT_TRUE(Cvar::AddFlags(name, Cvar::ROM | Cvar::TEMPORARY | Cvar::USERINFO)) << name;
            EXPECT_EQ(*Cvar::GetFlags(name) & (Cvar::ROM | Cvar::TEMPORARY | Cvar::USERINFO), 0) << name;
        }
    }
    EXPECT_EQ(Occurrences(log.Text(), "Not registering the cvar t"), 2);
    EXPECT_EQ(Occurrences(log.Text(), "Not adding flags to t"), 2);
    EXPECT_THAT(log.Text(), HasSubstr("Not adding flags to t_rights_pitch for a module: it is the engine's own"));

    RunAs("seta t.rights.sensitivity 7; seta t_rights_pitch 0.05", PLAYER);
    EXPECT_EQ(typed.Get(), 7);
    EXPECT_EQ(legacy->string, "0.05");
    EXPECT_EQ(SavedLine("t.rights.sensitivity"), "7");
    EXPECT_EQ(SavedLine("t_rights_pitch"), "0.05");
}

// A module takes over what the player's files created, without the player-only flag; whatever flags it added, by its
// registration or its requests, leave with it. The player's own file's mark keeps the value saved afterwards.
TEST(ModuleCvars, TakeOverThePlayersRecordAndTheirFlagsLeaveWithThem)
{
    RunAs("seta t.rights.players 4; seta t.rights.marked 1", PLAYER);
    {
        const Cmd::ModuleRequestScope module;
        EXPECT_FALSE(Cvar::AddFlags("t.rights.absent", Cvar::ROM));
        EXPECT_TRUE(Cvar::AddFlags("t.rights.marked", Cvar::ROM | Cvar::TEMPORARY));
        EXPECT_EQ(*Cvar::GetFlags("t.rights.marked") & (Cvar::ROM | Cvar::TEMPORARY), 0) << "not the module's";

        EchoProxy proxy("t.rights.players", Cvar::NONE, "0");
        ASSERT_TRUE(Cvar::RegisterForModule(&proxy, "t.rights.players", "", Cvar::PLAYER_ONLY | Cvar::ARCHIVE, "0"));
        EXPECT_EQ(Cvar::GetValue("t.rights.players"), "4");
        EXPECT_EQ(*Cvar::GetFlags("t.rights.players") & (Cvar::PLAYER_ONLY | Cvar::USER_CREATED), 0);
        EXPECT_TRUE(Cvar::AddFlags("t.rights.players", Cvar::TEMPORARY | Cvar::USERINFO | Cvar::SECRET));
        EXPECT_EQ(*Cvar::GetFlags("t.rights.players") & Cvar::SECRET, 0);
        EXPECT_EQ(SavedLine("t.rights.players"), std::nullopt) << "the module's never-saved mark holds while it does";
        Cvar::Unregister("t.rights.players");

        // A module's own cvar that it saves stays saved after it.
        EchoProxy own("t.rights.menu", Cvar::NONE, "0");
        ASSERT_TRUE(Cvar::RegisterForModule(&own, "t.rights.menu", "", Cvar::NONE, "0"));
        Cmd::ExecuteOwnedCommand("seta t.rights.menu 3", {.module = true});
        Cvar::Unregister("t.rights.menu");
        EXPECT_EQ(SavedLine("t.rights.menu"), "3");
    }
    const int flags = *Cvar::GetFlags("t.rights.players");
    EXPECT_EQ(flags & (Cvar::TEMPORARY | Cvar::USERINFO | Cvar::ARCHIVE), 0);
    EXPECT_TRUE(flags & Cvar::USER_CREATED);
    EXPECT_EQ(SavedLine("t.rights.players"), "4");
}

// A value that no one but the module's registration put in place is the module's, for what runs it; a module's own
// cvar keeps its flags after it, as before.
TEST(ModuleCvars, TheirRegistrationsValueIsTheirs)
{
    const Cmd::PackageSource downloaded = Cmd::SourceOfDownloadedPackage("pkg/game_2.hpk");
    {
        const Cmd::ModuleRequestScope module(downloaded);
        EchoProxy proxy("t.rights.script", Cvar::NONE, "");
        ASSERT_TRUE(Cvar::RegisterForModule(&proxy, "t.rights.script", "", Cvar::TEMPORARY, "say hi"));
        Cvar::Unregister("t.rights.script");
    }
    const Cmd::CommandOwner setter = Cvar::SetterOf("t.rights.script");
    EXPECT_TRUE(setter.module && !setter.player);
    EXPECT_EQ(setter.downloaded, downloaded);
    EXPECT_TRUE(*Cvar::GetFlags("t.rights.script") & Cvar::TEMPORARY);
}

// What the process holds, without what the allocator keeps of freed blocks (such as the test's own copies).
size_t ResidentBytes()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// 48 cvars with 16 MiB descriptions took a gigabyte and a half: a registration with a long description is refused like
// one with a long default, and a long description that the proxy gives at a change is kept short.
TEST(ModuleCvars, TheirDescriptionsAreBounded)
{
    const std::string huge(16 << 20, 'd');
    [[maybe_unused]] const size_t before = ResidentBytes();
    std::vector<std::unique_ptr<EchoProxy>> proxies;
    const Cmd::ModuleRequestScope module;
    for (int i = 0; i < 48; i++) {
        const std::string refused = Str::Format("t.rights.longDescription%d", i);
        EchoProxy proxy(refused, Cvar::NONE, "0");
        EXPECT_FALSE(Cvar::RegisterForModule(&proxy, refused, huge, Cvar::NONE, "0"));

        const std::string name = Str::Format("t.rights.described%d", i);
        proxies.push_back(std::make_unique<EchoProxy>(name, Cvar::NONE, "0"));
        proxies.back()->description = huge;
        EXPECT_TRUE(Cvar::RegisterForModule(proxies.back().get(), name, "short", Cvar::NONE, "0"));
        Cvar::SetValue(name, "1");
    }
#ifndef HALVANE_SANITIZED
    // The address sanitizer keeps freed blocks aside, resident, so only an ordinary build can tell what is kept.
    EXPECT_LT(ResidentBytes() - before, size_t{64} << 20);
#endif
    for (const auto& [name, description] : Cvar::Complete("t.rights.described")) {
        EXPECT_LT(description.size(), 2u << 10) << name;
    }
    for (const auto& proxy : proxies) {
        Cvar::Unregister(proxy->Name());
    }
}

// A server creates within a bound of its own for the run, so the modules of later games keep their room; what a server
// or the remote console sets holds for the run and leaves the player's saved value, and so does the cheat reset that a
// server's switch makes.
TEST(Servers, CreateWithinTheirOwnBoundAndSaveNothing)
{
    Cvar_Get("t_rights_cheat", "0", Cvar::CHEAT | Cvar::ARCHIVE);
    RunAs("seta t.rights.kept player; seta t_rights_cheat 5", PLAYER);
    for (const Cmd::CommandOwner& owner : {SERVER, REMOTE_CONSOLE}) {
        RunAs("seta t.rights.kept theirs; seta t.rights.new theirs", owner);
        EXPECT_EQ(Cvar::GetValue("t.rights.kept"), "theirs");
        EXPECT_EQ(SavedLine("t.rights.kept"), "player");
        EXPECT_EQ(SavedLine("t.rights.new"), std::nullopt);

        const Cmd::OwnerScope asker(owner);
        SetCheatMode(false);
        EXPECT_EQ(Cvar::GetValue("t_rights_cheat"), "0");
        EXPECT_EQ(SavedLine("t_rights_cheat"), "5");
        SetCheatMode(true);
    }
    EXPECT_EQ(Cvar::CreatorOf("t.rights.new"), SERVER);

    int created = 1; // t.rights.new
    {
        const Cmd::OwnerScope server(SERVER);
        for (int i = 0; i < 3000; i++) {
            const std::string name = Str::Format("t.rights.sent%d", i);
            Cvar::SetValue(name, "1");
            created += Cvar::GetFlags(name).has_value();
        }
    }
    EXPECT_EQ(created, 2048);
    {
        const Cmd::ModuleRequestScope module;
        EchoProxy proxy("t.rights.later", Cvar::NONE, "");
        EXPECT_TRUE(Cvar::RegisterForModule(&proxy, "t.rights.later", "", Cvar::NONE, ""));
        Cvar::Unregister("t.rights.later");
    }
}

// Who brought a record into being: the engine, once it registers the name, whoever came first.
TEST(Creators, AreTheFirstToCreateUntilTheEngineRegisters)
{
    RunAs("set t.rights.byPlayer 1", PLAYER);
    RunAs("set t.rights.byPackage 1; set t.rights.engineLater 1", PACKAGE);
    {
        const Cmd::ModuleRequestScope module;
        EchoProxy proxy("t.rights.byModule", Cvar::NONE, "");
        ASSERT_TRUE(Cvar::RegisterForModule(&proxy, "t.rights.byModule", "", Cvar::NONE, ""));
        EXPECT_EQ(Cvar::CreatorOf("t.rights.byModule"), (Cmd::CommandOwner{.module = true}));
        Cvar::Unregister("t.rights.byModule");
    }
    Cvar_Get("t_rights_byEngine", "", Cvar::NONE);
    Cvar_Get("t.rights.engineLater", "", Cvar::NONE);
    EXPECT_EQ(Cvar::CreatorOf("t.rights.byPlayer"), PLAYER);
    EXPECT_EQ(Cvar::CreatorOf("t.rights.byPackage"), PACKAGE);
    EXPECT_EQ(Cvar::CreatorOf("t.rights.byModule"), (Cmd::CommandOwner{.module = true}));
    EXPECT_EQ(Cvar::CreatorOf("t_rights_byEngine"), (Cmd::CommandOwner{.engine = true}));
    EXPECT_EQ(Cvar::CreatorOf("t.rights.engineLater"), (Cmd::CommandOwner{.engine = true}));
    EXPECT_EQ(Cvar::CreatorOf("t.rights.none"), std::nullopt);
}

// Below its floor, anyone's value but the player's hand's and the engine's own work's is raised to it, with one
// warning for each asker.
TEST(Floors, RaiseOthersValuesAndKeepThePlayers)
{
    const cvar_t* rate = Cvar_Get("t_rights_rate", "25000", Cvar::ARCHIVE);
    Cvar::KeepFloorForOthers("t_rights_rate", 1000);
    const Support::LogCapture log;
    const std::pair<Cmd::CommandOwner, const char*> others[] = {
        {PACKAGE, "1"}, {PACKAGE, "0"}, {SERVER, "999.5"}, {{.module = true}, "nan"}, {{}, "slow"}, {{}, "-5"}};
    for (const auto& [owner, value] : others) {
        RunAs(Str::Format("seta t_rights_rate %s", value), owner);
        EXPECT_EQ(rate->integer, 1000) << value;
    }
    EXPECT_EQ(Occurrences(log.Text(), "Raising t_rights_rate to 1000 for "), 4);
    EXPECT_THAT(log.Text(), HasSubstr("Raising t_rights_rate to 1000 for a package's script: below it"));

    RunAs("set t_rights_rate 1000", PACKAGE);
    RunAs("set t_rights_rate 5000", SERVER);
    EXPECT_EQ(rate->integer, 5000);
    RunAs("seta t_rights_rate 1", PLAYER);
    EXPECT_EQ(rate->integer, 1);
    EXPECT_EQ(SavedLine("t_rights_rate"), "1");

    // The engine's own record of what it uses (a window smaller than the floor's size) is kept as it is too.
    RunAs("set t_rights_rate 320", {.engine = true});
    EXPECT_EQ(rate->integer, 320);
    Cvar::SetValueForThisRun("t_rights_rate", "200");
    EXPECT_EQ(rate->integer, 200);
}

// A floor that comes into force after others set a value below it (a package's default.cfg runs before the renderer
// registers its cvars) raises that value too; the player's own stays, and so does a value that no command set.
TEST(Floors, RaiseWhatOthersSetBeforeThem)
{
    RunAs("seta t_rights_early 0.1", PACKAGE);
    RunAs("seta t_rights_early_player 0.1", PLAYER);
    const cvar_t* early = Cvar_Get("t_rights_early", "1", Cvar::ARCHIVE);
    const cvar_t* player = Cvar_Get("t_rights_early_player", "1", Cvar::ARCHIVE);
    const cvar_t* byDefault = Cvar_Get("t_rights_early_default", "0", Cvar::NONE);
    const Support::LogCapture log;
    for (const char* name : {"t_rights_early", "t_rights_early_player", "t_rights_early_default"}) {
        Cvar::KeepFloorForOthers(name, 0.5);
    }
    EXPECT_EQ(early->value, 0.5f);
    EXPECT_EQ(Cvar::SetterOf("t_rights_early"), PACKAGE);
    EXPECT_EQ(Occurrences(log.Text(), "Raising t_rights_early to 0.5 for a package's script"), 1);
    EXPECT_EQ(player->value, 0.1f);
    EXPECT_EQ(byDefault->value, 0.0f);

    // A value that the start reads back from the player's files, and hands to the package that saved it.
    RunAs("seta t_rights_early 0.2", PLAYER);
    Cvar::AttributeValue("t_rights_early", PACKAGE);
    EXPECT_EQ(early->value, 0.5f);
}

struct Observed {
    std::string name;
    std::string setter;
    std::optional<std::string> previouslySaved;
    bool operator==(const Observed&) const = default;
};
std::vector<Observed> observed;

// Asked about each change of the archive's line, with what it was and what it becomes, and about nothing that leaves
// the line as it was, but for the player's hand that sets a downloaded package's line again, which takes it over.
TEST(SavedChanges, AreAskedAboutWithWhatTheArchiveSavedBefore)
{
    Cvar::AskBeforeSavedChanges([](const Cvar::SavedChange& change) {
        observed.push_back({std::string(change.name), Cmd::DescribeOwner(change.setter), change.previouslySaved});
        return true;
    });
    RunAs("seta t.rights.watched 1; seta t.rights.watched 1", PLAYER);
    RunAs("seta t.rights.watched 2", PACKAGE);
    RunAs("seta t.rights.watched 3; set t.rights.unsaved 1", SERVER);
    RunAs("set t.rights.unsaved 2; reset t.rights.watched", PACKAGE);
    const Cmd::CommandOwner downloaded{.package = true, .downloaded = Cmd::SourceOfDownloadedPackage("pkg/evil_1.hpk")};
    RunAs("seta t.rights.taken 1; seta t.rights.taken 1", downloaded);
    RunAs("seta t.rights.taken 1; seta t.rights.taken 1", PLAYER);
    RunAs("seta t.rights.taken 1", downloaded);
    RunAs("set t.rights.taken 1", PLAYER);
    Cvar::AskBeforeSavedChanges(nullptr);
    RunAs("seta t.rights.watched 4", PLAYER);

    const std::vector<Observed> expected = {
        {"t.rights.watched", "the player", std::nullopt},
        {"t.rights.watched", "a package's script", "1"},
        {"t.rights.watched", "a package's script", "2"},
        {"t.rights.watched", "a package's script", "1"},
        {"t.rights.taken", "a package's script (from evil_1.hpk)", std::nullopt},
        {"t.rights.taken", "the player", "1"},
        {"t.rights.taken", "the player", "1"},
    };
    EXPECT_EQ(observed, expected);
    EXPECT_THAT(Cvar::ArchiveText(), HasSubstr("seta t.rights.watched 4\n"));
    EXPECT_THAT(Cvar::ArchiveText(), Not(HasSubstr("t.rights.unsaved")));
}

// A change that the asker refuses holds for this run only: in force, while the archive keeps what it saved, also for a
// cvar that the change marked archived first. The player's later change is saved as ever.
TEST(SavedChanges, ThatTheAskerRefusesHoldForThisRunOnly)
{
    static std::vector<std::optional<std::string>> lines;
    RunAs("seta t.rights.refused mine", PLAYER);
    Cvar::AskBeforeSavedChanges([](const Cvar::SavedChange& change) {
        lines.push_back(change.nowSaved);
        return !change.setter.package;
    });
    RunAs("seta t.rights.refused theirs; seta t.rights.refusedNew theirs", PACKAGE);
    EXPECT_EQ(Cvar::GetValue("t.rights.refused"), "theirs");
    EXPECT_EQ(Cvar::GetValue("t.rights.refusedNew"), "theirs");
    EXPECT_THAT(Cvar::ArchiveText(), HasSubstr("seta t.rights.refused mine\n"));
    EXPECT_THAT(Cvar::ArchiveText(), Not(HasSubstr("t.rights.refusedNew")));
    EXPECT_EQ(lines.front(), "theirs");

    RunAs("seta t.rights.refused later", PLAYER);
    Cvar::AskBeforeSavedChanges(nullptr);
    EXPECT_THAT(Cvar::ArchiveText(), HasSubstr("seta t.rights.refused later\n"));
}

} // namespace
