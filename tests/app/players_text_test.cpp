// The player's files as text: which target each line sets, and the text with a gone package's lines put back.
#include "app/players_text.h"

#include <gtest/gtest.h>

namespace {

using namespace PackageChanges;

Target Setting(std::string name)
{
    return {PlayersFile::SETTINGS, std::move(name)};
}

Target Binding(std::string key, int team = 0)
{
    return {PlayersFile::BINDINGS, std::move(key), team};
}

TEST(PlayersText, KnowsTheTargetOfTheWritersLinesAndOfHandWrittenOnes)
{
    struct Case {
        PlayersFile file;
        std::string line;
        std::optional<Target> target;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {PlayersFile::SETTINGS, "seta m_yaw 0.077\n", Setting("m_yaw"), "0.077"},
        {PlayersFile::SETTINGS, "set  M_Yaw \"0.05\"", Setting("m_yaw"), "0.05"},
        {PlayersFile::SETTINGS, "bind g x\n", std::nullopt, std::nullopt},
        {PlayersFile::BINDINGS, "bind       hw:g \"echo pkg-g\"\n", Binding("hw:g"), "echo pkg-g"},
        {PlayersFile::BINDINGS, "bind g echo hand\n", Binding("hw:g"), "echo hand"}, // as the writer names the key
        {PlayersFile::BINDINGS, "teambind 2 F8 \"+attack\"\n", Binding("f8", 2), "+attack"},
        {PlayersFile::BINDINGS, "teambind 7 F8 x\n", std::nullopt, std::nullopt},
        {PlayersFile::BINDINGS, "unbindall\n", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = TargetOfLine(c.file, c.line);
        ASSERT_EQ(found.has_value(), c.target.has_value()) << c.line;
        if (found) {
            EXPECT_EQ(found->first, *c.target) << c.line;
            EXPECT_EQ(found->second, c.value) << c.line;
        }
    }
}

TEST(PlayersText, PutsBackEachLineInItsPlaceAndAddsABindBeforeTheTeams)
{
    const std::string file = "// generated\n"
                             "unbindall\n"
                             "bind       F5 \"echo pkg\"\n"
                             "bind       F6 gone\n"
                             "teambind 1 F7 aliens\n";
    const PlayersText text = ParsePlayersText(PlayersFile::BINDINGS, file);
    const LinesPutBack putBack = {{Binding("F5"), "bind       F5 \"echo mine\"\n"},
                                  {Binding("F6"), std::nullopt},
                                  {Binding("F7"), "bind       F7 mine\n"},
                                  {Binding("F7", 2), "teambind 2 F7 humans\n"}};
    EXPECT_EQ(TextWithLinesPutBack(PlayersFile::BINDINGS, text, putBack, false), "// generated\n"
                                                                                 "unbindall\n"
                                                                                 "bind       F7 mine\n"
                                                                                 "bind       F5 \"echo mine\"\n"
                                                                                 "teambind 1 F7 aliens\n"
                                                                                 "teambind 2 F7 humans\n");
    // A file that only packages brought keeps the program's defaults that ran before it.
    EXPECT_EQ(TextWithLinesPutBack(PlayersFile::BINDINGS, text, {{Binding("F6"), std::nullopt}}, true),
              "// generated\n"
              "bind       F5 \"echo pkg\"\n"
              "teambind 1 F7 aliens\n");
}

} // namespace
