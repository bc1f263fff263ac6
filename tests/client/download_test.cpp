// Packages that arrive in blocks from a server that may lie about their names and contents.
#include "client/client_fixture.h"
#include "client/download/download.h"
#include "filesystem/home_path.h"
#include "filesystem/pak_path.h"
#include "support/fake_disk.h"
#include "support/log_capture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <span>
#include <thread>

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

    // Redirects the download of the package to a web server on 127.0.0.1 and waits for the transfer to fail. Returns
    // whether it had begun to write the file.
    bool FailRedirectTo(int port)
    {
        SendGamestate("\\sv_paks\\" + reference);
        const std::string base = Str::Format("http://127.0.0.1:%d/", port);
        EXPECT_EQ(Send([&](msg_t& msg) {
                      MSG_WriteByte(msg, svc_download);
                      MSG_WriteShort(msg, DOWNLOAD_BLOCK_REDIRECT);
                      MSG_WriteString(msg, base + "extra_1.hpk");
                      MSG_WriteLong(msg, static_cast<int>(bytes.size()));
                      MSG_WriteLong(msg, static_cast<int>(base.size()));
                  }),
                  "");
        bool written = false;
        const auto deadline = std::chrono::steady_clock::now() + TRANSFER_HUNG;
        while (!clc.wwwDownloadAborting && std::chrono::steady_clock::now() < deadline) {
            CL_WWWDownload();
            written = written || FS::HomePath::FileExists(std::string(PATH) + ".tmp");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(clc.wwwDownloadAborting) << "the transfer hung: it had not failed by the deadline";
        const std::vector<std::string> commands = ReliableCommands(); // those of earlier transfers come first
        EXPECT_THAT(std::span(commands).last(3), ElementsAre("download " + reference, "wwwdl ack", "wwwdl fail"));
        ExpectNoNewFile();
        return written;
    }

    static constexpr const char* PATH = "pkg/extra_1.hpk";
    // A transfer over loopback fails within milliseconds; one that has not failed by then has hung.
    static constexpr auto TRANSFER_HUNG = std::chrono::seconds(10);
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

// Nor by what it sends: the disk keeps its reserve, and the download fails as one that cannot be written does.
TEST_F(Download, StopsAtTheDisksReserve)
{
    using FS::FreeSpace::RESERVE_BYTES;
    Support::FakeDisk disk;
    const Support::LogCapture log;
    constexpr int BLOCKS = 10;
    const std::string block(MAX_MSGLEN, '\0');

    disk.SetFree(RESERVE_BYTES + BLOCKS * MAX_MSGLEN - 1);
    SendGamestate("\\sv_paks\\" + reference);
    EXPECT_EQ(SendBlock(0, block, BLOCKS * MAX_MSGLEN),
              "Download of " + reference + " failed: " + std::make_error_code(std::errc::no_space_on_device).message());
    ExpectNoNewFile();

    disk.SetFree(RESERVE_BYTES + 2 * BLOCKS * MAX_MSGLEN);
    SendGamestate("\\sv_paks\\" + reference);
    ASSERT_EQ(SendBlock(0, block, BLOCKS * MAX_MSGLEN), "");
    disk.SetFree(RESERVE_BYTES); // another program's doing
    std::string failure;
    for (int number = 1; number < BLOCKS && failure.empty(); number++) {
        failure = SendBlock(number, block);
    }
    EXPECT_THAT(failure, HasSubstr("Download of " + reference + " failed"));
    ExpectNoNewFile();
    EXPECT_EQ(log.Text().find("Not writing the download 'pkg/extra_1.hpk.tmp'"),
              log.Text().rfind("Not writing the download"))
        << log.Text();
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

// A web server on 127.0.0.1 that answers each request for the marker with its text and each other request with
// `reply`, then hangs up. It serves until it is destroyed.
class WebServer {
public:
    explicit WebServer(std::string reply) : reply(std::move(reply))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(listen(listener, 4), 0);
        EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        serving = std::thread([this] { Serve(); });
    }

    ~WebServer()
    {
        shutdown(listener, SHUT_RDWR); // ends the accept
        serving.join();
        close(listener);
    }

    int port = 0;

private:
    void Serve() const
    {
        for (int peer; (peer = accept(listener, nullptr, nullptr)) >= 0; close(peer)) {
            char request[1024] = {};
            recv(peer, request, sizeof(request) - 1, 0);
            const std::string answer = std::string_view(request).starts_with("GET /PAKSERVER ")
                                           ? "HTTP/1.0 200 OK\r\n\r\nALLOW_UNRESTRICTED_DOWNLOAD\n"
                                           : reply;
            send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
    }

    std::string reply;
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    std::thread serving;
};

// Whatever way the web server fails the transfer, the half-written file goes, and the server hears of the failure so
// that it sends the package in blocks.
TEST_F(Download, AFailedHttpTransferLeavesNoFile)
{
    const std::string size = std::to_string(bytes.size());
    struct Case {
        std::string reply;
        std::string logged; // the reason
    };
    const std::vector<Case> cases = {
        {"HTTP/1.0 200 OK\r\n\r\n" + bytes + "x", "the server sent more than the " + size + " bytes it announced"},
        {"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(bytes.size() + 1) + "\r\n\r\n",
         "Maximum file size exceeded"},
        {"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", "404"},
        {"HTTP/1.0 200 OK\r\nContent-Length: " + size + "\r\n\r\n" + bytes.substr(0, 100), "transfer closed"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.logged);
        const Support::LogCapture log;
        const WebServer web(test.reply);
        EXPECT_TRUE(FailRedirectTo(web.port));
        EXPECT_THAT(log.Text(), HasSubstr(test.logged));
        EXPECT_THAT(log.Text(), HasSubstr(Str::Format(
                                    "Download failure while getting 'http://127.0.0.1:%d/extra_1.hpk'", web.port)));
    }
}

// Nor one that would take the disk into its reserve, which is not begun.
TEST_F(Download, AnHttpTransferThatWouldGoIntoTheDisksReserveIsNotBegun)
{
    Support::FakeDisk disk;
    const Support::LogCapture log;
    const WebServer web("HTTP/1.0 200 OK\r\n\r\n" + bytes);
    disk.SetFree(FS::FreeSpace::RESERVE_BYTES + bytes.size() - 1);
    EXPECT_FALSE(FailRedirectTo(web.port));
    EXPECT_THAT(log.Text(), HasSubstr("Not writing the download 'pkg/extra_1.hpk.tmp'"));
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
