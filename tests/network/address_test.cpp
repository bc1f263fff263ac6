// Addresses: text forms, comparison, the local network and country names.

#include "network/geoip.h"
#include "network/network_fixture.h"
#include "support/shell.h"

namespace {

using enum netadrtype_t;
using Addresses = NetworkTest;

// Checks how addresses are parsed, printed and compared, which ones count as local, and which
// country they get. Most tests walk a table of texts that Address() turns into netadr_t values.
// The fixture supplies the log that two tests search, and Configure, which changes the engine's
// network settings in the middle of a test. Those settings and the loaded country data outlive a
// single call, so the order of steps inside a test matters.
TEST_F(Addresses, AreParsedAndPrinted)
{
    const std::tuple<const char*, int, const char*> cases[] = {
        {"192.168.0.5", ADDRESS_WITHOUT_PORT, "192.168.0.5:27960"},
        {"192.168.0.5:0", ADDRESS_WITH_PORT, "192.168.0.5:0"},
        {"localhost:65535", ADDRESS_WITH_PORT, "127.0.0.1:65535"},
        {"[::1]:27961", ADDRESS_WITH_PORT, "[::1]:27961"},
        {"[::1]", ADDRESS_WITHOUT_PORT, "[::1]:27960"},
        {"::1", ADDRESS_WITHOUT_PORT, "[::1]:27960"},
        {"fe80::1%lan0", ADDRESS_WITHOUT_PORT, "[fe80::1%lan0]:27960"},
        {"loopback", ADDRESS_WITH_PORT, "loopback"},
        {"[", ADDRESS_UNRESOLVED, ""},
        {"]::", ADDRESS_UNRESOLVED, ""},
    };
    for (const auto& [text, result, printed] : cases) {
        netadr_t address;
        EXPECT_EQ(NET_StringToAdr(text, address, NA_UNSPEC), result) << text;
        EXPECT_STREQ(NET_AdrToStringwPort(address), printed);
    }
}

TEST_F(Addresses, FollowTheEnabledFamilies)
{
    netadr_t dual = Address("10.0.0.1");
    dual.type = NA_IP_DUAL;
    dual.ip6 = Address("fd00::1").ip6;
    dual.port4 = Address("10.0.0.1:4").port;
    dual.port6 = Address("10.0.0.1:6").port;

    // Going from flags 3 to 7 moves the choice from the IPv4 half to the IPv6 half, while 5,
    // without the 2, stays with IPv4. Comparison has to follow the same choice, so the dual
    // address equals the plain one it prints as.
    for (const auto& [flags, text] :
         {std::pair{"3", "10.0.0.1:4"}, {"7", "[fd00::1]:6"}, {"2", "[fd00::1]:6"}, {"5", "10.0.0.1:4"}}) {
        Configure({{"net_enabled", flags}});
        EXPECT_STREQ(NET_AdrToStringwPort(dual), text);
        EXPECT_TRUE(NET_CompareAdr(dual, Address(text)));
    }

    // The flags are still 5 from the last round of the loop, which is why an IPv6 text finds no
    // address here.
    netadr_t address;
    EXPECT_EQ(NET_StringToAdr("::1", address, NA_UNSPEC), ADDRESS_UNRESOLVED);
    EXPECT_TRUE(log.Contains("Error resolving ::1: No address of required type found."));
}

TEST_F(Addresses, AreComparedWholeWithOrWithoutPort)
{
    EXPECT_TRUE(NET_CompareBaseAdrMask(Address("10.0.0.1:1"), Address("10.0.0.1:2")));
    EXPECT_FALSE(NET_CompareAdr(Address("10.0.0.1:1"), Address("10.0.0.1:2")));
    EXPECT_FALSE(NET_CompareBaseAdrMask(Address("fd00::1"), Address("fd00::2")));
    // Two default addresses are not equal, even to each other.
    EXPECT_FALSE(NET_CompareBaseAdrMask(netadr_t(), netadr_t()));
}

TEST_F(Addresses, OfTheLocalNetworkAreKnown)
{
    for (const char* text : {"loopback", "10.1.2.3", "127.0.0.2", "172.16.0.1", "172.31.255.255", "192.168.9.9",
                             "fe80::1", "febf::1", "fd00::1"}) {
        EXPECT_TRUE(Sys_IsLANAddress(Address(text))) << text;
    }
    // Edges are tested from both sides: 172.16 to 172.31 is local but 172.15 and 172.32 are not,
    // and fec0::1 comes right after febf, the end of fe80::/10.
    for (const char* text : {"172.15.0.1", "172.32.0.1", "192.169.0.1", "fec0::1", "2001:db8::1"}) {
        EXPECT_FALSE(Sys_IsLANAddress(Address(text))) << text;
    }
}

TEST_F(Addresses, HaveTheCountryThatGeoiplookupGives)
{
    NET_GeoIP_Init();
    EXPECT_TRUE(log.Contains("Loaded GeoIP data: ^2IPv4 ^2IPv6"));
    for (const std::string text : {"8.8.8.8", "141.1.1.1", "133.11.0.1", "2001:638::1"}) {
        const char* country = NET_GeoIP_Country(Address(text));
        // Must stop the test on null, because a std::string is built from the pointer below.
        ASSERT_TRUE(country) << text;
        const std::string tool = text.find(':') == text.npos ? "geoiplookup " : "geoiplookup6 ";
        // The comma before the name and the line end after it keep a part of a longer name from
        // matching.
        EXPECT_NE(Support::Shell(tool + text).find(", " + std::string(country) + "\n"), text.npos) << text;
    }
    EXPECT_FALSE(NET_GeoIP_Country(Address("10.0.0.1")));

    NET_GeoIP_Shutdown();
    EXPECT_FALSE(NET_GeoIP_Country(Address("8.8.8.8")));
}

} // namespace
