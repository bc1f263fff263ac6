// The server lists, filled by scripted masters and servers.
#include "client/browser/ping.h"
#include "client/client_fixture.h"

using namespace std::string_literals;

namespace {

using Browser = ClientTest;

TEST_F(Browser, ListsAndPingsCountOnlyFromThoseAsked)
{
    constexpr const char* MASTER = "127.0.0.1:27950";
    // An entry is a backslash, four address bytes and the port with its high byte first: 0x1388 is
    // 5000, and the next entry's 0x1389 is 5001. The s suffix keeps the zero bytes.
    const std::string first = "\\\x7f\0\0\x01\x13\x88"s;
    const std::string second = "\\\x7f\0\0\x01\x13\x89"s;
    const std::string end = "\\EOT\0\0\0"s;
    // The literals are split because "\040" in one piece would be a single octal escape, not a
    // zero byte followed by "40".
    const std::string list = "getserversExtResponse\0"s + "40\0"s + "41\0featured"s + first + end;

    Support::RunScript("set sv_master1 127.0.0.1; globalservers 0 86");
    Reply("127.0.0.1:9", list);
    EXPECT_EQ(cls.numglobalservers, -1);
    Reply(MASTER, list);
    // Repeats the first server, which must be counted once and keep its label.
    Reply(MASTER, "getserversResponse" + first + second + end);
    ASSERT_EQ(cls.numglobalservers, 2);
    EXPECT_STREQ(cls.globalServers[0].label, "featured");
    EXPECT_EQ(cls.receivedMasterPackets, 0u);

    const std::string info = "infoResponse\n\\protocol\\86\\gamename\\VTL\\hostname\\";
    Support::RunScript("ping 127.0.0.1:5001");
    Reply("127.0.0.1:9", info + "forged");
    Reply("127.0.0.1:5001", info + "real");
    EXPECT_STREQ(cls.globalServers[1].hostName, "real");
    EXPECT_GE(cls.globalServers[1].ping, 1);
    EXPECT_EQ(cls.globalServers[0].ping, PING_UNKNOWN);

    // Every cut of the list, from nothing to one byte short, must be taken without a drop.
    for (size_t length = 0; length < list.size(); length++) {
        EXPECT_EQ(Reply(MASTER, list.substr(0, length)), "");
    }
    EXPECT_EQ(cls.numglobalservers, 2);
}

} // namespace
