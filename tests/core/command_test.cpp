// Command text, the buffer, and the scripting commands.
#include "core/command/legacy_command.h"
#include "core/cvar/registry.h"
#include "core/error.h"
#include "core/script/delay.h"
#include "support/script.h"

#include <gmock/gmock.h>

using Support::RunScript;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Commands are fed in as text and checked by what they leave behind: arguments captured by a test
// command, text printed while a script runs, or the registry's contents. The buffer, cvars,
// aliases and delays belong to the whole process, so they carry over from one script to the next,
// and RunScript("") runs whatever an earlier step left waiting. Tests therefore clear or remove
// what later ones could trip over.
std::vector<std::string> remembered;
const Cmd::FunctionCmd rememberCmd("remember", Cmd::BASE, "",
                                   [](const Cmd::Args& args) { remembered.assign(args.begin() + 1, args.end()); });
const Cmd::FunctionCmd dropCmd("testDrop", Cmd::BASE, "", [](const Cmd::Args&) { Sys::Drop("dropped"); });

TEST(CommandText, IsCutAndTokenised)
{
    // A separator inside quotes, after a backslash or inside either kind of comment does not cut.
    // The empty command between two semicolons is kept, the one after the last semicolon is not,
    // and a newline ends a command even while its quote is open.
    EXPECT_THAT(Cmd::SplitCommands("a;;b \"c;d\" \\; /* ;\n */ // ;\\\nstill\n\"e\nf;"),
                ElementsAre("a", "", "b \"c;d\" \\; /* ;\n */ // ;\\\nstill", "\"e", "f"));
    // Quoted and bare pieces that touch form one argument, and "" is an argument of its own. A
    // block comment parts e from f as a space would. In the last word the backslash takes away the
    // first slash's meaning, so the comment begins only at the second pair.
    const Cmd::Args args("a\"b c\"d \"\" e/*x*/f g\\ h \"i//j\" \\//k//l");
    EXPECT_THAT(std::vector(args.begin(), args.end()), ElementsAre("ab cd", "", "e", "f", "g h", "i//j", "//k"));
}

TEST(CommandText, EveryShortTextSurvivesEscapingQuotingAndExpansion)
{
    constexpr std::string_view ALPHABET = "a \"\\$;/*\n";
    std::vector<std::string> texts{""};
    // The list is its own work queue: texts come out in order of length, so the loop ends at the
    // first one of four characters. With nine characters that makes 1 + 9 + 81 + 729 + 6561 = 7381
    // texts.
    for (size_t i = 0; texts[i].size() < 4; i++) {
        for (const char c : ALPHABET) {
            texts.push_back(texts[i] + c);
        }
    }
    for (const std::string& text : texts) {
        Cvar::SetValue("awkward", text);
        // The same text arrives by three routes. Escape must cover the dollar sign too, or a text
        // such as $a$ would be expanded; "end" shows that no text swallowed or cut off what
        // follows it.
        Cmd::BufferCommandText(
            Str::Format("remember %s %s \"$awkward$\" end", Cmd::Escape(text), Cmd_QuoteString(text)), true);
        Cmd::ExecuteCommandBuffer();
        ASSERT_THAT(remembered, ElementsAre(text, text, text, "end"));
    }
}

TEST(CommandText, QuotedTextsStayWithinTheirLimit)
{
    const std::string quoted = Cmd_QuoteString(std::string(9000, '"'));
    // Each quote takes two bytes once escaped, so 4094 of them and the two enclosing quotes make 2
    // * 4094 + 2 = 8190. The cut falls between whole escapes, so the result still parses as one
    // argument.
    EXPECT_EQ(quoted.size(), 8190u);
    EXPECT_EQ(Cmd::Args(quoted).Argv(0), std::string(4094, '"'));
    EXPECT_EQ(Cmd_QuoteString("a//b"), "\"a\\/\\/b\"");
}

// A notice shows a prefix of foreign text that ends at a character's boundary: cut inside one, it would carry broken
// UTF-8 into the log.
TEST(CommandText, ShownTextEndsAtACharactersBoundary)
{
    EXPECT_EQ(Cmd::ShownText(std::string(100, 'a')), std::string(100, 'a'));
    // The two-byte character ends exactly at byte 120, straddles it, or starts right after it. In
    // the middle case only 119 bytes can be shown.
    for (const size_t before : {118, 119, 120}) {
        const std::string text = std::string(before, 'a') + "\u00e9\u4e2d" + std::string(50, 'b');
        const std::string shown = Cmd::ShownText(text);
        ASSERT_TRUE(shown.ends_with("\u2026")) << before;
        const std::string prefix = shown.substr(0, shown.size() - std::string_view("\u2026").size());
        EXPECT_LE(prefix.size(), 120u) << before;
        EXPECT_TRUE(text.starts_with(prefix)) << before;
        // A byte of the form 10xxxxxx continues a character, so the first byte left out must not
        // be one.
        EXPECT_TRUE(text.size() == prefix.size() || (text[prefix.size()] & 0xC0) != 0x80) << before;
    }
}

TEST(CommandBuffer, WaitingCommandsOutliveTheirEnvironment)
{
    auto environment = std::make_unique<Cmd::DefaultEnvironment>();
    Cmd::BufferCommandText("testDrop; echo later", false, environment.get());
    // The drop leaves ExecuteCommandBuffer as an exception while "echo later" still waits, so the
    // reset below takes the environment away from a command that has yet to run.
    EXPECT_THROW(Cmd::ExecuteCommandBuffer(), Sys::DropErr);
    environment.reset();
    EXPECT_EQ(RunScript(""), "later \n");
}

TEST(CommandBuffer, TerminalLinesJumpTheQueueInTheirOwnOrder)
{
    Cmd::BufferCommandText("echo 4");
    Cmd::BufferTerminalLine("echo 1; echo 2", false);
    Cmd::BufferTerminalLine("echo 3", false);
    EXPECT_EQ(RunScript(""), "1 \n2 \n3 \n4 \n");
}

TEST(Commands, LegacyFunctionsAreListedAndRemoved)
{
    Cmd_AddCommand("+oldStyle", [] { Cmd::Print("%d %s", Cmd_Argc(), Cmd_Argv(1)); });
    EXPECT_EQ(RunScript("+OLDSTYLE x; listOldStyleCmds +old"), "2 x\n  +oldStyle --\n1 commands\n");
    Cmd_RemoveCommand("+oldStyle");
    EXPECT_FALSE(Cmd::CommandExists("+oldStyle"));
}

TEST(Scripts, PrintWhatTheyShould)
{
    // The rows run in order and share state: "math m / 0" needs the m of the row before, and
    // clearAliases keeps the earlier rows' aliases out of the listing. In "if", eq compares text
    // and = numbers, so 1 and 01 differ only for eq; a leading slash marks a command, a bare word
    // the cvar that holds one. Cycling 3 by 2 within 1 to 3 gives 5, which wraps to 2. The upper
    // bound of random is excluded, so 7 8 can only give 7.
    const std::pair<const char*, const char*> cases[] = {
        {"set x \"a;b\"; echo $x$ \\$x$ /* $x$ */ $none$ $$$", "a;b $x$ $ \n"},
        {"alias hi echo hi; hi x \"y;\"; hi", "hi x y; \nhi \n"},
        {"alias loop \"echo in; loop\"; loop; echo out", "in \nrecursive alias call at alias loop\nout \n"},
        {"alias y echo y; alias twice \"y; y\"; twice", "y \nrecursive alias call at alias y\n"},
        {"alias set x; alias a-b x", "Can't override a builtin function with an alias\nInvalid alias name 'a-b'\n"},
        {"clearAliases; alias foo 1; alias xfoo 2; alias z 3; listAliases FO", "  foo  ⇒ 1\n  xfoo ⇒ 2\n2 aliases\n"},
        {"set v \"echo 1\"; vstr v; echo 2", "1 \n2 \n"},
        {"set v \"echo no\"; if 1 eq 01 \"/echo yes\" v; if 1 = 01 \"/echo yes\" v", "no \nyes \n"},
        {"if a in abc \"/echo in\"; if \"\" !in abc \"/echo out\"; if 2 ≥ -3 \"/echo ge\"", "in \nge \n"},
        {"set m 2; math m + 1; echo $m$; math m = 2 × 3; math m --; echo $m$", "3.000000 \n5.000000 \n"},
        {"math m / 0; math m = 1e99 + a", "Error: Cannot divide by 0!\nInvalid number format: 1e99\n"},
        {"set c 3; cycle c 1 3 2; echo $c$; cycle c 3 1 5; echo $c$; cycle c 3 1; echo $c$", "2 \n1 \n3 \n"},
        {"set c 2147483647; cycle c -2147483648 2147483647; echo $c$", "-2147483648 \n"},
        {"set t abc; toggle t; echo $t$; toggle t; echo $t$; toggle t a b c; toggle - t a b c; echo $t$",
         "1 \n0 \nc \n"},
        {"set a ab; concat c a none a; random r 7 8; echo $c$ $r$", "abab 7 \n"},
        {"delay 5F x; delay 0 x",
         "delay: the delay must be a positive integer\ndelay: the delay must be a positive integer\n"},
    };
    for (const auto& [script, output] : cases) {
        EXPECT_EQ(RunScript(script), output) << script;
    }
    EXPECT_THAT(RunScript("if 1 <> 2 x"), HasSubstr("invalid relation operator"));
}

TEST(Scripts, DelaysFireInOrderUnlessTakenBack)
{
    RunScript(
        "delay 1f echo a; delay xT 1f echo gone; delay t 1f set kept 1; delay 1f echo \"b;\"; delay 99999 echo late");
    // Both filters must match, whatever the case: xT is removed, while t stays because its command
    // is a set, without "echo".
    RunScript("undelay t ECHO");
    Cmd::RunDueDelays();
    EXPECT_EQ(RunScript(""), "");
    Cmd::RunDueDelays();
    // The fired commands were buffered ahead of this script, so kept is already 1 when it is
    // echoed. undelayAll removes the delay of 99999, which would otherwise outlast the test.
    EXPECT_EQ(RunScript("echo $kept$; undelayAll"), "a \nb; \n1 \n");
}

class ModulesCommand : public Cmd::CmdBase {
public:
    ModulesCommand() : CmdBase(Cmd::CGAME_VM) {}
    void Run(const Cmd::Args&) const override {}
};

std::string DescriptionOf(std::string_view name)
{
    // The name must be registered, as the result of find() is used unchecked. The copy stays valid
    // when the description changes later.
    return Cmd::GetCommandMap().find(name)->second.description;
}

// A module's descriptions have a bound in bytes, at its registration and at each change; the engine's own have none.
TEST(Commands, AModulesDescriptionsAreBounded)
{
    const ModulesCommand command;
    constexpr size_t BOUND = 16 << 10;
    const std::string largest(BOUND, 'd');
    const std::string tooLarge(BOUND + 1, 'd');
    const Support::LogCapture log;
    {
        const Cmd::ModuleRequestScope module;
        EXPECT_FALSE(Cmd::AddCommand("t.tooLargeDescription", command, tooLarge));
        EXPECT_TRUE(Cmd::AddCommand("t.largestDescription", command, largest));
    }
    EXPECT_FALSE(Cmd::CommandExists("t.tooLargeDescription"));
    EXPECT_THAT(log.Text(), HasSubstr("Not registering the command t.tooLargeDescription for a module: a description "
                                      "may have only 16384 bytes, and it has 16385"));

    // The module scope has ended, yet the bound still applies: it goes by who registered the
    // command, not by who asks for the change.
    Cmd::ChangeDescription("t.largestDescription", tooLarge);
    EXPECT_EQ(DescriptionOf("t.largestDescription"), largest);
    EXPECT_THAT(log.Text(), HasSubstr("Not changing the description of t.largestDescription for a module"));
    Cmd::ChangeDescription("t.largestDescription", "short");
    EXPECT_EQ(DescriptionOf("t.largestDescription"), "short");

    EXPECT_TRUE(Cmd::AddCommand("t.enginesDescription", command, tooLarge));
    Cmd::ChangeDescription("t.enginesDescription", tooLarge + "d");
    // tooLarge has 16385 bytes and one more was added, which makes 16386.
    EXPECT_EQ(DescriptionOf("t.enginesDescription").size(), BOUND + 2);
    Cmd::RemoveCommand("t.largestDescription");
    Cmd::RemoveCommand("t.enginesDescription");
}

} // namespace
