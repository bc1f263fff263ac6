// Package names, the order of versions, discovery and look-up.

#include "filesystem/file_system_test.h"
#include "support/shell.h"

#include <random>

namespace {

using namespace FS;
using Discovery = FileSystemTest;

// Checks the path from a file name to a chosen package: parsing the name, ordering versions, and
// looking packages up by name, version and checksum. Parsing and ordering are tested on plain
// strings, the look-up on files in a scratch directory.
TEST(PakNames, AreParsed)
{
    // A checksum must be exactly eight hex digits, so "bar_1_2" is refused. A .lpk name has no
    // version: its underscore stays in the name.
    const std::pair<const char*, const char*> cases[] = {
        {"foo_1.0.hpk", "foo|1.0|-"},
        {"foo_1.0_0123ABcd.hpk", "foo|1.0|123abcd"},
        {"a_b/bar_2.hpkdir/", "a_b/bar|2|-"},
        {"_1.hpk", "|1|-"},
        {"foo_.hpk", "foo||-"},
        {"foo_1.lpk", "foo_1||-"},
        {"bar_1_2.hpk", "refused"},
        {"bar_1_0000000g.hpk", "refused"},
        {"bar_1_-0000001.hpk", "refused"},
        {"bar.hpk", "refused"},
        {"sub/_1.hpk", "refused"},
        {"sub/.hpk", "refused"},
        {"foo_1.zip", "refused"},
    };
    for (const auto& [text, expected] : cases) {
        std::string name;
        std::string version;
        std::optional<uint32_t> checksum;
        const bool parsed = ParsePakName(text, name, version, checksum);
        // Printed as a number, the checksum loses its leading zero and its case: 0123ABcd becomes
        // 123abcd.
        EXPECT_EQ(parsed ? name + "|" + version + "|" + (checksum ? Str::Format("%x", *checksum) : "-") : "refused",
                  expected);
    }
    EXPECT_EQ(MakePakName("a", "1", 0xAB), "a_1_000000ab.hpk");
    // An empty version gives a legacy name, which drops the checksum.
    EXPECT_EQ(MakePakName("a", "", 0xAB), "a.lpk");
}

TEST_F(Discovery, VersionsAreOrderedAsDpkgOrdersThem)
{
    // The fixed seed repeats the same versions on each run.
    std::mt19937 random(1);
    const auto extend = [&](std::string version) {
        const std::string_view alphabet = "0001199..~~+-aZ";
        for (int length = random() % 5; length > 0; length--) {
            version += alphabet[random() % alphabet.size()];
        }
        return version;
    };

    std::string script;
    for (int i = 0; i < 400; i++) {
        const std::string stem = extend("1");
        // Both versions grow from one stem, so they often differ only near the end.
        const std::string a = extend(stem);
        const std::string b = extend(stem);
        const int order = VersionCmp(a, b);
        // dpkg takes the part after the last hyphen as the revision; the added "-0" keeps earlier
        // hyphens inside the version.
        const std::string claim = Str::Format("%s-0 %s %s-0", a, order < 0 ? "lt" : order > 0 ? "gt" : "eq", b);
        script += Str::Format("dpkg --compare-versions %s || echo wrong: %s\n", claim, claim);
    }
    home.Write("check.sh", script);
    EXPECT_EQ(Support::Shell("sh " + home.Path("check.sh")), "");
}

TEST_F(Discovery, LookUpsPreferPlainZipsAndTellEqualVersionsApart)
{
    for (const char* file :
         {"foo_1.9.hpk", "foo_1.10.hpkdir/", "foo_1.0.hpk", "foo_1.0.hpkdir/", "foo_1.00.hpk", "foo_1.0_0000000a.hpk",
          "foo_1.00_0000000a.hpk", "foo_2_0000000a.hpkdir/", "sub/foo_3.hpk", "fooo_4.hpk"}) {
        fs.AddPak(file, {});
    }
    const auto file = [&](const PakInfo* pak) { return pak ? pak->path.substr(home.Path("pkg/").size()) : "none"; };

    EXPECT_TRUE(log.Contains("Invalid pak name: '" + home.Path("pkg/foo_2_0000000a.hpkdir/")));
    // Numbers compare by value, so 1.10 beats 1.9.
    EXPECT_EQ(file(FindPak("foo")), "foo_1.10.hpkdir/");
    EXPECT_EQ(file(FindPak("sub/foo")), "sub/foo_3.hpk");
    EXPECT_EQ(file(FindPak("fo")), "none");
    for (const std::string version : {"1.0", "1.00"}) {
        EXPECT_EQ(file(FindPak("foo", version)), "foo_" + version + ".hpk");
        EXPECT_EQ(file(FindPak("foo", version, 0xA)), "foo_" + version + "_0000000a.hpk");
        // An unknown checksum falls back to the zip without one in its name.
        EXPECT_EQ(file(FindPak("foo", version, 0xB)), "foo_" + version + ".hpk");
    }
    // Equal in order to 1.0, but an exact version is matched by its text.
    EXPECT_EQ(file(FindPak("foo", "1.000")), "none");
    // 1.10 exists only as a directory, which does not answer a request with a checksum.
    EXPECT_EQ(file(FindPak("foo", "1.10", 0xA)), "none");
}

} // namespace
