// The cvar registry, typed cvars and the legacy views.
#include "core/cvar/cvar.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/registry.h"
#include "support/script.h"

#include <gmock/gmock.h>

using Support::RunScript;
using testing::HasSubstr;
using testing::Not;

namespace {

TEST(TypedCvars, TakeOverAScriptsValueAndRefuseBadOnes)
{
    // The script sets the name before any cvar is registered under it, so registration has to keep
    // 7 rather than its default 5. It also has to match T.Range to t.range whatever the letter
    // case.
    RunScript("seta t.range 7");
    static Cvar::Range<Cvar::Cvar<int>> range("T.Range", "a range", Cvar::NONE, 5, 0, 10);
    EXPECT_EQ(range.Get(), 7);
    EXPECT_EQ(RunScript("t.range 11"), "Value '11' is not valid for cvar t.range: 11 is not between 0 and 10\n");
    // None of these is a whole int in plain decimal: 2147483648 is one past the largest 32-bit
    // value. Escape keeps the empty and the spaced texts as one argument.
    for (const char* text : {"", "+", "+-1", " 1", "1 ", "0x1", "2147483648"}) {
        EXPECT_THAT(RunScript("set t.range " + Cmd::Escape(text)), HasSubstr("is not of type 'int'")) << text;
    }
    // The listing keeps the text as typed, "+3", while Get() gives the parsed 3.
    EXPECT_EQ(RunScript("t.range +3; listCvars t.ra"),
              "  t.range _____A___ \"+3\" - int - a range - between 0 and 10\n1 cvars\n");
    EXPECT_EQ(range.Get(), 3);
}

TEST(TypedCvars, APendingValueIsArchivedButNotInForce)
{
    static Cvar::Modified<Cvar::Cvar<std::string>> latched("t.latched", "", Cvar::LATCH | Cvar::ARCHIVE, "old");
    // The flags are shared by all cvars, so they are cleared after registration to let the check
    // below see only what Set() raises.
    cvar_modifiedFlags = 0;
    latched.Set("new");
    EXPECT_EQ(latched.Get(), "old");
    EXPECT_TRUE(cvar_modifiedFlags & Cvar::ARCHIVED);
    // The archive already holds the pending text, while Get() still gives the old one.
    EXPECT_THAT(Cvar::ArchiveText(), HasSubstr("seta t.latched new\n"));

    Cvar::SetLatchedValues();
    EXPECT_EQ(latched.GetModifiedValue(), "new");
    // Reading the modified value uses up its mark, so a second read without a new change is empty.
    EXPECT_EQ(latched.GetModifiedValue(), std::nullopt);
}

TEST(Cvars, ProtectionHolds)
{
    const cvar_t* readOnly = Cvar_Get("t_rom", "1", Cvar::ROM);
    const cvar_t* cheat = Cvar_Get("t_cheat", "0", Cvar::CHEAT);
    EXPECT_EQ(RunScript("t_rom 2; t_cheat 1; set a-b 1"), "t_rom is read only.\n\nInvalid cvar name 'a-b'\n");
    Cvar_Set("t_rom", "3");
    // The sum is 3 + 1: ROM stops the script's 2 but not the 3 from Cvar_Set, and the cheat cvar
    // took its 1 while cheats were on.
    EXPECT_EQ(readOnly->integer + cheat->integer, 4);

    SetCheatMode(false);
    Cvar_Set("t_cheat", "1");
    // Zero needs two things: the earlier 1 goes back to the default, and the new 1 is refused.
    EXPECT_EQ(cheat->integer, 0);
    // Cheat mode is global, and the script line above that sets t_cheat relies on it being on.
    SetCheatMode(true);
}

TEST(Cvars, ChangesReachTheArchiveAndTheInfoStrings)
{
    RunScript("seta t_saved 1; setu t_saved 1");
    cvar_modifiedFlags = 0;
    RunScript("set t_saved \"a b\"");
    EXPECT_EQ(cvar_modifiedFlags & (Cvar::ARCHIVED | Cvar::USERINFO), Cvar::ARCHIVED | Cvar::USERINFO);
    EXPECT_THAT(Cvar::ArchiveText(), HasSubstr("seta t_saved \"a b\"\n"));
    // The whole string is compared, so another USERINFO cvar left registered by an earlier test
    // would break this.
    EXPECT_EQ(Cvar_InfoString(Cvar::USERINFO), "\\t_saved\\a b");

    Cvar_Get("t_temporary", "", Cvar::TEMPORARY);
    // A reset takes t_saved out of the archive although seta had marked it, and TEMPORARY
    // outweighs seta.
    RunScript("reset t_saved; seta t_temporary 1");
    EXPECT_THAT(Cvar::ArchiveText(), AllOf(Not(HasSubstr("t_saved")), Not(HasSubstr("t_temporary"))));
}

// A value put in place for this run changes what the engine reads at once and leaves the archive as it was, until a
// saved change comes.
TEST(SavedValues, AValueForThisRunIsNotArchived)
{
    const cvar_t* mode = Cvar_Get("t_mode", "0", Cvar::LEGACY_LATCH);
    const cvar_t* width = Cvar_Get("t_width", "640", Cvar::ARCHIVE);
    RunScript("seta t_mode 1; set t_width 800");
    // The latched 1 waits for a registration, so this second call puts it in force.
    Cvar_Get("t_mode", "0", Cvar::LEGACY_LATCH);
    Cvar_Get("t_unsaved", "a", Cvar::NONE);

    // The second round checks that 6 replaces 5 without 5 being taken for the saved value.
    for (const char* value : {"5", "6"}) {
        Cvar::SetValueForThisRun("t_mode", value);
        Cvar::SetValueForThisRun("t_width", value);
        Cvar::SetValueForThisRun("t_unsaved", value);
        Cvar::SetValueForThisRun("t_created", value);
    }
    // Both views read 6, the latched one too, without another registration.
    EXPECT_EQ(mode->integer + width->integer, 12);
    EXPECT_EQ(Cvar::GetValue("t_unsaved") + Cvar::GetValue("t_created"), "66");
    const std::string archive = Cvar::ArchiveText();
    EXPECT_THAT(archive, HasSubstr("seta t_mode 1\n"));
    EXPECT_THAT(archive, HasSubstr("seta t_width 800\n"));
    EXPECT_THAT(archive, AllOf(Not(HasSubstr("t_unsaved")), Not(HasSubstr("t_created"))));

    // A plain set is enough for t_mode, which is already archived, but not for t_unsaved, which
    // needs the seta below.
    RunScript("set t_mode 2; reset t_width; set t_unsaved b");
    EXPECT_THAT(Cvar::ArchiveText(),
                AllOf(HasSubstr("seta t_mode 2\n"), Not(HasSubstr("t_width")), Not(HasSubstr("t_unsaved"))));
    RunScript("seta t_unsaved c");
    EXPECT_THAT(Cvar::ArchiveText(), HasSubstr("seta t_unsaved c\n"));
}

TEST(LegacyView, FollowsLetterCaseAndKeepsItsMark)
{
    cvar_t* view = Cvar_Get("t_password", "abc", Cvar::NONE);
    view->modified = false;
    // The first command differs from "abc" only in letter case and must count as a change; the
    // second changes nothing and must not clear the mark.
    RunScript("t_password ABC; t_password ABC");
    EXPECT_EQ(view->string, "ABC");
    EXPECT_TRUE(view->modified);
}

TEST(LegacyView, ALatchedTextWaitsForTheNextRegistration)
{
    cvar_t* view = Cvar_Get("t_latch", "1", Cvar::LEGACY_LATCH);
    EXPECT_THAT(RunScript("t_latch 2"), HasSubstr("will take effect after restart"));
    EXPECT_EQ(view->integer, 1);
    EXPECT_EQ(Cvar_Get("t_latch", "1", Cvar::NONE)->integer, 2);

    // Setting 2, the value in force, after the pending 3 leaves nothing to report as modified.
    RunScript("t_latch 3; t_latch 2");
    EXPECT_FALSE(view->modified);
    Cvar_SetImmediately("t_latch", "4");
    EXPECT_EQ(view->integer, 4);
}

// A legacy secret, as a typed one, shows its value in no listing, print, description or completion, whatever its
// carets: the raw listing doubles them, which would hide the value from a search for it.
TEST(LegacyView, ASecretShowsItsValueNowhere)
{
    Cvar_Get("t_socksPassword", "", Cvar::SECRET);
    Cvar_Get("t_latchedPassword", "", Cvar::SECRET | Cvar::LEGACY_LATCH);
    const std::string shown = RunScript("t_socksPassword pa^1ss; t_latchedPassword pa^1ss; t_socksPassword; "
                                        "t_latchedPassword; listCvars t_*Password; listCvars -raw t_*Password");
    // The search stops at the first caret, so it would find both pa^1ss and the doubled pa^^1ss.
    EXPECT_THAT(shown, Not(HasSubstr("pa^")));
    EXPECT_THAT(shown, HasSubstr("t_socksPassword   _____A___ \"(secret)^*\"\n"));
    for (const auto& [name, description] : Cvar::Complete("t_socksP")) {
        EXPECT_THAT(description, Not(HasSubstr("pa^"))) << name;
    }
    // Only the display is masked: code that reads the cvar still gets the real text.
    EXPECT_EQ(Cvar_Get("t_socksPassword", "", Cvar::SECRET)->string, "pa^1ss");
}

} // namespace
