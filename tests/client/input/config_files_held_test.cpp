// The player's bindings file, when the start refused some of its lines for the room of the bindings that wait for the
// window: it is set aside before the engine writes a fresh one, which would leave them out.
#include "app/config_files.h"
#include "client/input/input_test.h"
#include "core/common.h"
#include "core/text/strings.h"
#include "support/scratch_file_system.h"

using testing::HasSubstr;
using testing::Not;

namespace {

struct HeldBindingsFile : InputTest {
    Support::ScratchFileSystem fs;

    void SetUp() override
    {
        InputTest::SetUp();
        com_fullyInitialized = true;
        Com_AllowConfigurationWrites();
    }

    // As the start runs it, before the window exists, then with the window.
    std::string RunAtTheStart(std::string_view name)
    {
        const Support::LogCapture log;
        StopVideo();
        Cmd::BufferPlayerCommands(Str::Format("exec -q %s", name), false, Cmd::PlayerOrigin::PLAYERS_FILES);
        Cmd::ExecuteCommandBuffer();
        StartVideo();
        return log.Text();
    }
};

// More than the player's room: a thousand bindings of 16 KiB, from a file of 50 kB.
std::string LongBindings(char32_t firstKey)
{
    std::string text = "set t.long " + std::string(4 << 10, 'v') + "\n";
    for (int i = 0; i < 1'000; i++) {
        const std::string name = Cmd::Escape(Keyboard::KeyToString(Keyboard::Key::FromCharacter(firstKey + i)));
        text += Str::Format("bind %s $t.long$$t.long$$t.long$$t.long$\n", name);
    }
    return text;
}

TEST_F(HeldBindingsFile, IsSetAsideWhenTheStartRefusedSomeOfItsLines)
{
    // Lines of another file of the player's that were refused leave the bindings file as the engine writes it.
    fs.Home().Write("config/autoexec.cfg", LongBindings(0x3000));
    EXPECT_THAT(RunAtTheStart("autoexec.cfg"), HasSubstr("Not keeping binding commands of the player"));
    Com_WriteChangedConfiguration();
    EXPECT_FALSE(fs.Home().Exists("config/keybindings.cfg.too-large"));

    const std::string players = LongBindings(0x5000);
    fs.Home().Write("config/keybindings.cfg", players);
    EXPECT_THAT(RunAtTheStart("keybindings.cfg"),
                HasSubstr("Not keeping binding commands of the player until the window exists: they may hold only "
                          "16777216 bytes, and 4194304 of those are kept for packages and modules"));
    const Support::LogCapture log;
    Cmd::ExecutePlayerCommand("bind F2 after", Cmd::PlayerOrigin::TYPED);
    Com_WriteChangedConfiguration();
    EXPECT_THAT(log.Text(), HasSubstr("it is kept aside as keybindings.cfg.too-large, and a fresh keybindings.cfg"));
    EXPECT_EQ(fs.Home().Read("config/keybindings.cfg.too-large"), players);
    EXPECT_THAT(fs.Home().Read("config/keybindings.cfg"), HasSubstr("bind       F2 after\n"));
}

} // namespace
