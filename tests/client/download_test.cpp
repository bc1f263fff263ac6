// Packages that arrive in blocks from a server that may lie about their names and contents.
#include "client/client_fixture.h"
#include "filesystem/home_path.h"
#include "filesystem/pak_path.h"

#include <optional>
#include <span>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class Download : public ClientTest {
protected:
    Download()
    {
        fs.LoadPak("extra", {{"file.txt", std::string(5000, 'x')}});
        reference = FS::MakePakName("extra", "1", FS::PakPath::loadedPaks.back().realChecksum);
        bytes = Installed();
        FS::HomePath::DeleteFile(PATH);
        Connect();
    }

    static std::string Installed() { return FS::HomePath::OpenMode(PATH, FS::openMode_t::MODE_READ).ReadAll(); }

    static void ExpectNoNewFile()
    {
        for (const std::string& name : FS::HomePath::ListFilesRecursive("pkg")) {
            EXPECT_EQ(name, "vostrel_1.hpk");
        }
    }

    // Block 0 announces the size of the package, unless the test gives another.
    std::string SendBlock(int block, std::string_view chunk, std::optional<int> announced = {})
    {
        return Send([&](msg_t& msg) {
            MSG_WriteByte(msg, svc_download);
            MSG_WriteShort(msg, block);
            if (block == 0) {
                MSG_WriteLong(msg, announced.value_or(static_cast<int>(bytes.size())));
            }
            MSG_WriteShort(msg, static_cast<int>(chunk.size()));
            MSG_WriteData(msg, chunk.data(), static_cast<int>(chunk.size()));
        });
    }

    static constexpr const char* PATH = "pkg/extra_1.hpk";
    std::string reference;
    std::string bytes;
};

TEST_F(Download, ArrivesWholePastRepeatsAndTheSixteenBitLimit)
{
    SendGamestate("\\sv_paks\\" + reference);
    SendBlock(0, bytes.substr(0, 10));
    SendBlock(0, bytes.substr(0, 10));
    clc.downloadBlock = 65535;
    SendBlock(65535, bytes.substr(10, 10));
    SendBlock(65536, bytes.substr(20));
    EXPECT_EQ(SendBlock(65537, ""), "");
    EXPECT_EQ(Installed(), bytes);
    EXPECT_THAT(ReliableCommands(), ElementsAre("download " + reference, "nextdl 0", "nextdl 65535", "nextdl 65536",
                                                "nextdl 65537", "donedl"));
}

TEST_F(Download, DamagedDataBehindAnIntactDirectoryIsRefused)
{
    SendGamestate("\\sv_paks\\" + reference);
    bytes[bytes.find("file.txt") + 12] ^= 0x55;
    SendBlock(0, bytes);
    EXPECT_THAT(SendBlock(1, ""), HasSubstr("failed"));
    ExpectNoNewFile();
}

TEST_F(Download, AnotherPackageOrAnUnfinishedOneLeavesNoFile)
{
    SendGamestate("\\sv_paks\\extra_1_00000000.hpk");
    SendBlock(0, bytes);
    EXPECT_THAT(SendBlock(1, ""), HasSubstr("failed"));
    ExpectNoNewFile();

    SendGamestate("\\sv_paks\\" + reference);
    SendBlock(0, "half");
    CL_Disconnect(true);
    ExpectNoNewFile();
}

TEST_F(Download, TheLargestBlockIsAccepted)
{
    SendGamestate("\\sv_paks\\" + reference);
    EXPECT_EQ(SendBlock(0, std::string(MAX_MSGLEN, '\0'), 2 * MAX_MSGLEN + 1), "");
    EXPECT_EQ(clc.downloadCount, MAX_MSGLEN);
    EXPECT_THAT(SendBlock(1, std::string(MAX_MSGLEN + 1, '\0')), HasSubstr("Invalid size 32769"));
}

// The server cannot fill the disk: the file may not grow past the size that block 0 announced, not even when block 0
// comes again with a larger one.
TEST_F(Download, NothingPastTheAnnouncedSizeIsWritten)
{
    const int size = static_cast<int>(bytes.size());
    struct Block {
        int number;
        std::string chunk;
        int announced = 0; // by block 0
    };
    struct Case {
        const char* what;
        std::vector<Block> blocks; // the last one is refused
    };
    const std::vector<Case> cases = {
        {"block 0 alone", {{0, bytes + "x", size}}},
        {"a later block", {{0, bytes.substr(0, 100), size}, {1, bytes.substr(100) + "x"}}},
        {"an empty package", {{0, "x", 0}}},
        {"a repeated block 0", {{0, bytes.substr(0, 100), 100}, {0, bytes.substr(0, 100), size}, {1, "x"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        SendGamestate("\\sv_paks\\" + reference);
        for (const Block& block : std::span(test.blocks).first(test.blocks.size() - 1)) {
            ASSERT_EQ(SendBlock(block.number, block.chunk, block.announced), "");
        }
        const Block& last = test.blocks.back();
        EXPECT_EQ(SendBlock(last.number, last.chunk, last.announced),
                  Str::Format("Download of %s failed: the server sent more than the %d bytes it announced", reference,
                              test.blocks.front().announced));
        ExpectNoNewFile();
    }
}

// No transfer can be bounded by a negative size, so the server is told to send the file in blocks.
TEST_F(Download, ARedirectWithANegativeSizeIsRefused)
{
    SendGamestate("\\sv_paks\\" + reference);
    const std::string url = "http://127.0.0.1:1/extra_1.hpk";
    EXPECT_EQ(Send([&](msg_t& msg) {
                  MSG_WriteByte(msg, svc_download);
                  MSG_WriteShort(msg, DOWNLOAD_BLOCK_REDIRECT);
                  MSG_WriteString(msg, url);
                  MSG_WriteLong(msg, -1);
                  MSG_WriteLong(msg, static_cast<int>(url.rfind('/') + 1));
              }),
              "");
    EXPECT_THAT(ReliableCommands(), ElementsAre("download " + reference, "wwwdl ack", "wwwdl fail"));
    EXPECT_TRUE(clc.wwwDownloadAborting);
}

TEST_F(Download, NamesCannotLeaveThePackageDirectory)
{
    for (const char* name : {"a@config/autoexec.cfg@b", "../a", "/a", "a.hpkdir/b", "a.LPKDIR/b"}) {
        EXPECT_THAT(SendGamestate(Str::Format("\\sv_paks\\%s_1_00000000.hpk", name)),
                    HasSubstr("Invalid pak reference from server"))
            << name;
    }
    EXPECT_THAT(ReliableCommands(), ElementsAre());
}

} // namespace
