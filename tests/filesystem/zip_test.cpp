// The zip reader, on archives made by the zip program and on damaged ones.

#include "filesystem/file_system_test.h"
#include "filesystem/home_path.h"
#include "support/shell.h"

#include <cstring>
#include <random>

namespace {

using namespace FS;
using Support::Shell;

// Offsets within an entry's local header and its record in the central directory.
constexpr size_t LOCAL_METHOD = 8;
constexpr size_t LOCAL_SIZE = 22;
constexpr size_t CENTRAL_METHOD = 10;
constexpr size_t CENTRAL_SIZE = 24;

// The expected checksum, worked out by Python's own zip module: a CRC-32 over the entries' CRCs,
// packed as little-endian 32-bit numbers in the order of the central directory. Directories are
// left out, and a symbolic link counts with the top bit of its CRC flipped. No newline follows,
// since the output is compared as text.
constexpr const char* CHECKSUM_SCRIPT = R"(
import stat, struct, sys, zipfile, zlib
files = [e for e in zipfile.ZipFile(sys.argv[1]).infolist() if not e.is_dir()]
crcs = [e.CRC ^ (stat.S_ISLNK(e.external_attr >> 16) << 31) for e in files]
print(zlib.crc32(struct.pack(f"<{len(crcs)}I", *crcs)), end="")
)";

class Zip : public FileSystemTest {
protected:
    // Archives the folder "src" and returns the archive's bytes.
    std::string MakeArchive(const std::string& options)
    {
        // zip adds to an archive that is already there, so without the rm, entries of an earlier
        // call could stay in it.
        Shell("cd " + home.Path("src") + " && rm -f ../a.zip && zip -qr " + options + " ../a.zip .");
        return home.Read("a.zip");
    }

    // Makes these bytes the only loaded package.
    bool Load(const std::string& archive)
    {
        // A file that is overwritten makes some file systems wait for the disk.
        HomePath::DeleteFile("pkg/p_1.hpk", err);
        home.Write("pkg/p_1.hpk", archive);
        PakPath::ClearPaks();
        PakPath::InternalLoadPak(*FindPak("p"), {}, "", err);
        return !err;
    }

    // Changes a field of the only entry in both of its places.
    template <typename T>
    static std::string Patch(std::string archive, size_t local, size_t central, T value)
    {
        // `local` counts from the start of the archive, where the only entry's header lies, and
        // `central` from the last central record. Both copies change alike, so that a refusal
        // cannot come from their disagreeing. The width of T decides how many bytes are
        // overwritten.
        std::memcpy(&archive[local], &value, sizeof(value));
        std::memcpy(&archive[archive.rfind("PK\1\2") + central], &value, sizeof(value));
        return archive;
    }
};

TEST_F(Zip, ReadsWhatUnzipReads)
{
    std::mt19937 random(1);
    std::string noise(300000, '\0');
    // Sixteen values fill half of each byte, so deflate can shrink the 300000 bytes, but only to
    // about 150000. The fixed seed makes them the same in each run.
    std::generate(noise.begin(), noise.end(), [&] { return random() % 16; });
    home.Write("src/dir/noise.bin", noise);
    home.Write("src/empty", "");
    home.Write("src/text.txt", "hello\n");
    home.Write("checksum.py", CHECKSUM_SCRIPT);
    Shell("ln -s ../text.txt " + home.Path("src/dir/link"));

    // zip refuses data descriptors for a stored link, so that archive holds the link's target instead.
    for (const char* options : {"-y -0", "-y -9", "-y -fz", "-fd"}) {
        SCOPED_TRACE(options);
        ASSERT_TRUE(Load(MakeArchive(options))) << err.message();
        for (const std::string path : {"dir/noise.bin", "empty", "text.txt"}) {
            EXPECT_TRUE(Read(path) == Shell("unzip -p " + home.Path("a.zip") + " " + path)) << path << err.message();
        }
        EXPECT_EQ(Read("dir/link"), "hello\n");
        EXPECT_EQ(std::to_string(PakPath::loadedPaks[0].realChecksum.value()),
                  Shell("python3 " + home.Path("checksum.py") + " " + home.Path("a.zip")));

        PakPath::CopyFile("dir/noise.bin", HomePath::OpenMode("copy", openMode_t::MODE_WRITE));
        EXPECT_TRUE(home.Read("copy") == noise);
    }
}

TEST_F(Zip, ReadsAFileLargerThanItsFirstBuffer)
{
    const std::string large = std::string(40 << 20, 'a') + "end";
    fs.LoadPak("p", {{"large", large}});
    EXPECT_TRUE(Read("large") == large);
}

TEST_F(Zip, LinksStayInsideTheirArchive)
{
    fs.LoadPak("other", {{"elsewhere", "other"}});
    fs.LoadPak("p", {{"a/c", "content"},
                     {"a/b/link", "../c", true},
                     {"twice", "a/b/link", true},
                     {"up", "../c", true},
                     {"absolute", "/etc/passwd", true},
                     {"dots", "a/../a/c", true},
                     {"foreign", "elsewhere", true},
                     {"loop", "loop", true}});
    EXPECT_EQ(Read("a/b/link"), "content");
    // From "twice" it takes two links to get to "a/c", one more than the limit in the log message
    // allows.
    EXPECT_EQ(Read("twice"), "[No such file]");
    EXPECT_TRUE(log.Contains("'a/b/link': maximum depth of 1 exceeded"));
    EXPECT_EQ(Read("up"), "[No such directory]");
    EXPECT_EQ(Read("absolute"), "[Filename contains invalid characters]");
    EXPECT_EQ(Read("dots"), "[Filename contains invalid characters]");
    EXPECT_EQ(Read("foreign"), "[No such file]");

    Set("fs_maxSymlinkDepth", "2");
    EXPECT_EQ(Read("twice"), "content");
    EXPECT_EQ(Read("loop"), "[No such file]");
}

TEST_F(Zip, FalseClaimsAreRefused)
{
    home.Write("src/f", std::string(100, 'x'));
    for (const char* options : {"-0", "-9"}) {
        const std::string archive = MakeArchive(options);
        // The file holds 100 bytes, so 101 is the smallest claim that is too large. The load still
        // succeeds; the refusal comes with the read.
        for (const uint32_t size : {101u, 999999999u, 1000000001u, 0xFFFFFFFEu}) {
            ASSERT_TRUE(Load(Patch(archive, LOCAL_SIZE, CENTRAL_SIZE, size)));
            EXPECT_EQ(Read("f"), "[Bad zip file]") << options << " " << size;
        }
        // 99 bytes can be delivered, but the stored checksum covers 100, so here it is the CRC
        // that fails.
        ASSERT_TRUE(Load(Patch(archive, LOCAL_SIZE, CENTRAL_SIZE, 99u)));
        EXPECT_EQ(Read("f"), "[CRC error]");

        constexpr uint16_t BZIP2 = 12;
        ASSERT_TRUE(Load(Patch(archive, LOCAL_METHOD, CENTRAL_METHOD, BZIP2)));
        EXPECT_EQ(Read("f"), "[Bad zip file]");
    }
}

TEST_F(Zip, TheDependencyFileIsCheckedToo)
{
    // DEPS is checked during the load, so a false claim fails there and not at a later Read. The
    // ten spaces are stored uncompressed, which lets them be found in the archive below.
    home.Write("src/DEPS", "          ");
    std::string archive = MakeArchive("-0");
    EXPECT_FALSE(Load(Patch(archive, LOCAL_SIZE, CENTRAL_SIZE, 11u)));
    EXPECT_EQ(err.message(), "Bad zip file");
    // Patch worked on a copy, so the size is right again here; the changed byte leaves only the
    // checksum to object.
    archive[archive.find("          ")] = '\n';
    EXPECT_FALSE(Load(archive));
    EXPECT_EQ(err.message(), "CRC error");
}

TEST_F(Zip, ADamagedArchiveIsReadRightlyOrRefused)
{
    const std::string content = "some text, some text, some more text, some more text";
    home.Write("src/file.txt", content);
    Shell("ln -s file.txt " + home.Path("src/link"));

    int refused = 0;
    // Damage may hit bytes that do not matter, so two outcomes pass: the exact content, or an
    // error. Wrong content without an error fails.
    const auto check = [&](const std::string& archive) {
        if (!Load(archive)) {
            EXPECT_TRUE(PakPath::loadedPaks.empty() && PakPath::fileMap.empty());
        }
        const std::string result = Read("file.txt");
        // Counted before the second Read, which may set err anew. What that one returns is not
        // checked; it only has to come back.
        refused += static_cast<bool>(err);
        EXPECT_EQ(result, err ? "[" + err.message() + "]" : content);
        Read("link");
    };

    for (const char* options : {"-X -0", "-X -9", "-X -fz"}) {
        const std::string archive = MakeArchive(options);
        // Four archives for each byte: cut off before it, and with its lowest bit, its highest bit
        // or all its bits flipped. An archive of 300 bytes gives 1200.
        for (size_t i = 0; i < archive.size(); i++) {
            SCOPED_TRACE(Str::Format("%s, byte %d", options, i));
            check(archive.substr(0, i));
            for (const int flip : {0x01, 0x80, 0xFF}) {
                std::string damaged = archive;
                damaged[i] = static_cast<char>(damaged[i] ^ flip);
                check(damaged);
            }
        }
    }
    // If the damage never reached the reader, each check would pass; this count would not.
    EXPECT_GT(refused, 1000);
}

} // namespace
