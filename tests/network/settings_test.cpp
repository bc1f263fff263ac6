// Who may change where the sockets open, and the engine's own corrections of it.

#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "network/network_fixture.h"

namespace {

using NetworkSettings = NetworkTest;

// A package's script, a module, the remote console and a server, each with what would keep the player off the network.
TEST_F(NetworkSettings, ChangeOnlyAtThePlayersHand)
{
    Configure();
    const std::pair<const char*, const char*> settings[] = {
        {"net_enabled", "0"}, {"net_ip", "203.0.113.1"}, {"net_port", "1"},           {"net_ip6", "2001:db8::1"},
        {"net_port6", "1"},   {"net_socksEnabled", "1"}, {"net_socksServer", "evil"}, {"net_mcast6addr", "::bad"},
    };
    const Cmd::CommandOwner others[] = {{.package = true}, {.module = true}, {.remoteConsole = true}, {.server = true}};
    for (const Cmd::CommandOwner& other : others) {
        const Cmd::OwnerScope asker(other);
        for (const auto& [name, value] : settings) {
            const std::string before = Cvar_VariableString(name);
            Cvar::SetValue(name, value);
            EXPECT_EQ(Cvar_VariableString(name), before) << name << " for " << Cmd::DescribeOwner(other);
            EXPECT_TRUE(Cvar::AddFlags(name, Cvar::ARCHIVED));
            EXPECT_FALSE(*Cvar::GetFlags(name) & Cvar::ARCHIVED) << name << " for " << Cmd::DescribeOwner(other);
        }
    }
    EXPECT_TRUE(log.Contains("Not changing net_enabled for a package's script: only the player sets it"));
    EXPECT_TRUE(log.Contains("Not changing net_port for the remote console: only the player sets it"));

    Configure({{"net_enabled", "1"}});
    EXPECT_EQ(NET_EnabledFlags(), 1);
    EXPECT_STREQ(Cvar_VariableString("net_currentPort6"), "0");
}

// The relay's password is the player's secret: a package's script cannot expand it into text of its own.
TEST_F(NetworkSettings, TheRelaysPasswordIsASecret)
{
    Configure({{"net_socksPassword", "hunter2"}});
    Cmd::ExecuteOwnedCommand("set t.copy \"$net_socksPassword$\"", {.package = true}, true);
    EXPECT_STRNE(Cvar_VariableString("t.copy"), "hunter2");
    EXPECT_STREQ(Cvar_VariableString("net_socksPassword"), "hunter2");
}

// The engine turns multicast off when the group cannot be used, also while a package's "net_restart" runs.
TEST_F(NetworkSettings, TakeTheEnginesCorrectionWhoeverAskedForTheRestart)
{
    Configure();
    const auto setByPlayer = [](const char* name, const char* value) {
        const Cmd::PlayerScope player(Cmd::PlayerOrigin::TYPED);
        Cvar_Set(name, value);
    };
    const std::string group = Cvar_VariableString("net_mcast6addr");
    setByPlayer("net_mcast6addr", "::nonsense");
    {
        const Cmd::OwnerScope package({.package = true});
        NET_Config(true);
    }
    EXPECT_EQ(NET_EnabledFlags(), 11);
    EXPECT_TRUE(log.Contains("Incorrect multicast address given"));

    setByPlayer("net_mcast6addr", group.c_str());
    setByPlayer("net_enabled", "3");
}

} // namespace
