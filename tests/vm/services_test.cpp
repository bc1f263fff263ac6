// The common services, request by request, with the test in the place of the module.
#include "core/command/command.h"
#include "filesystem/game_paks.h"
#include "filesystem/handles.h"
#include "support/drop.h"
#include "vm/host_fixture.h"
#include "vm/messages/file_system.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace std::string_literals;
using namespace testing;
using namespace VM;
using Support::DropMessage;

// The modes that these tests pass to an open request. Not every number in between is a mode:
// DropBadRequests sends 4 and expects it to be refused. With VIA_TEMPORARY the file keeps its old
// contents under its own name until it is closed.
constexpr int READ = 0, WRITE = 1, APPEND = 2, VIA_TEMPORARY = 6;
constexpr int FROM_END = 1;

// Builds a request by number instead of by message type, so that a test can send ids that no
// message has, too few values or too many. The values are written as the types deduced from the
// arguments, hence "name"s for a string and the U suffix for an unsigned word.
template <typename... Values>
Util::Writer Request(int major, int minor, const Values&... values)
{
    Util::Writer writer;
    // The major number fills the upper half of the id and the minor the lower, so that Request(1,
    // 15) begins with 0x0001000F.
    writer.Write<uint32_t>(static_cast<uint32_t>(major << 16 | minor));
    (writer.Write<Values>(values), ...);
    return writer;
}

// The second number in statm counts the resident pages. The result is 0 if the file cannot be
// read.
size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Plays the module's part against a real CommonVMServices. Requests do not cross the socket: Serve
// hands them straight to Syscall, and a drop therefore reaches the test as it would reach the
// engine. Only the replies travel, from `channel` to `moduleEnd`, where Ask reads them.
class Services : public HostFixture {
protected:
    Services()
    {
        auto [engineEnd, otherEnd] = IPC::Socket::CreatePair();
        channel.Reset(std::move(engineEnd));
        moduleEnd = std::move(otherEnd);
        // With a limit, a reply that does not come fails the test instead of hanging it.
        moduleEnd.SetTimeout(5);
        // The requests come without a call; the fixture's new engine frame gives the module its allowance afresh.
        host.Allowance().RenewFor(VM::EngineFrame());

        // The packages must be in place before RefreshPaks looks for them, and "data" can be
        // loaded only after that. The map's package stays unloaded for DescribeAndLoadPackages.
        // The 8 bytes of "packaged" are what the length and seek checks count on.
        home.Write("pkg/data_1.hpkdir/dir/a.cfg", "packaged");
        home.Write("pkg/data_1.hpkdir/dir/sub/c.cfg", "");
        home.Write("pkg/map-arena_1.hpkdir/meta/arena/info.txt", "");
        home.Write("pkg/map-arena_1.hpkdir/maps/arena.bsp", "");
        FS::RefreshPaks();
        EXPECT_TRUE(FS_LoadPak("data"));
    }

    // The id is read off first, as Syscall takes it apart from the arguments and expects a reader
    // that stands at the first of them.
    void Serve(const Util::Writer& request)
    {
        Util::Reader reader;
        reader.AppendData(request.GetData());
        const auto id = reader.Read<uint32_t>();
        services->Syscall(IPC::MajorOf(id), IPC::MinorOf(id), std::move(reader), channel);
    }

    // Returns the reply's values as a tuple.
    template <typename Msg, typename... Arguments>
    typename Msg::Outputs Ask(const Arguments&... arguments)
    {
        // WriteMessage puts the id and the arguments in the message's own types, so that a request
        // made here is well formed, unlike those that Request can make.
        Util::Writer request;
        IPC::WriteMessage<Msg>(request, arguments...);
        Serve(request);
        // Only a synchronous message is answered. Waiting for a reply to another would run into
        // the socket's limit, so its outputs are returned empty.
        if constexpr (Msg::isSync) {
            Util::Reader reply = moduleEnd.RecvMsg();
            EXPECT_EQ(reply.Read<uint32_t>(), 0xFFFFFFFF);
            auto values = reply.Read<typename Msg::Outputs>();
            // A reply with more values than the message declares fails here.
            reply.CheckEndRead();
            return values;
        } else {
            return {};
        }
    }

    // The reply holds the length and then the handle. The handle is 0 when the open fails, which
    // the tests compare against; `true` asks for a handle and not just for whether the file is
    // there.
    int Open(const char* path, int mode) { return std::get<1>(Ask<OpenFileMsg>(path, true, mode)); }

    IPC::Channel channel;
    IPC::Socket moduleEnd;
    // Optional, so that a test can end the module with reset() while the engine's side stays up,
    // and then look at what is left.
    std::optional<CommonVMServices> services{std::in_place, "CGame", FILE_OWNER_CGAME, host, Cmd::CGAME_VM};
};

// Each case pairs a request with the exact text of its drop; an empty text means that the request
// is served without one.
TEST_F(Services, DropBadRequests)
{
    // Opened by the engine itself, so the module does not own it, while the next one goes through
    // the services and is the module's. With that one the requests get past the check of the owner
    // to the checks of length, origin and kind of file.
    const int enginesFile = FS_FOpenFileWrite("engine.txt");
    const int pakFile = Open("dir/a.cfg", READ);
    const std::string notOwned = "VM 2 tried to access file handle it doesn't own";
    // Asking for 0xFFFF0001 bytes is also reported as size 0: rounded up to a multiple of 65536 it
    // is 0x100000000, whose low 32 bits are 0.
    const std::string noRegion = "IPC: Failed to create shared memory object of size 0: Invalid argument";

    const std::pair<Util::Writer, std::string> cases[] = {
        {Request(7, 0), "Unhandled common engine syscall major number 7"},
        {Request(1, 15), "Bad legacy syscall number '15' for VM 'CGame'"},
        {Request(2, 2), ""},
        {Request(3, 4), "Bad command syscall number '4' for VM 'CGame'"},
        {Request(4, 4), "Bad cvar syscall number '4' for VM 'CGame'"},
        {Request(5, 1), "Bad log syscall number '1' for VM 'CGame'"},
        {Request(6, 9), "Bad filesystem syscall number '9' for VM 'CGame'"},
        {Request(4, 2, "name"s), "IPC: Unexpected end of message"},
        {Request(4, 1, "name"s, false), "Reader: Unread bytes at end of message"},
        {Request(2, 1, 0xFFFFFFFFU), "IPC: Unexpected end of message"},
        {Request(2, 0, 0), noRegion},
        {Request(2, 0, 0xFFFF0001U), noRegion},
        {Request(1, 0, "100%s"s), "CGame VM: 100%s"},
        {Request(1, 2, "a"s, true, 4), "FS_Game_FOpenFileByMode: bad mode 4"},
        {Request(1, 3, 64, 1), "FS_CheckHandle: invalid handle"},
        {Request(1, 6, -1), "FS_CheckHandle: invalid handle"},
        {Request(1, 7, 0), "FS_CheckHandle: closed handle"},
        {Request(1, 9, 0), ""},
        {Request(1, 3, enginesFile, 1), notOwned},
        {Request(1, 4, enginesFile, "x"s), notOwned},
        {Request(1, 5, enginesFile, 0, 0), notOwned},
        {Request(1, 6, enginesFile), notOwned},
        {Request(1, 7, enginesFile), notOwned},
        {Request(1, 9, enginesFile), notOwned},
        {Request(1, 3, pakFile, -1), "FS_Read: invalid length"},
        {Request(1, 4, pakFile, "x"s), "FS_CheckHandle: writing to file in pak"},
        {Request(1, 5, pakFile, 0, 3), "Bad origin in FS_Seek"},
        {Request(1, 10, ""s, ""s, -1), "Bad file list size -1"},
        {Request(1, 11, ""s, ""s, (64 << 20) + 1), "Bad file list size 67108865"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(DropMessage([&] { Serve(entry.first); }), entry.second);
        // One services object and one channel serve all the cases, so a dropped request must leave
        // the channel ready for the next synchronous message.
        EXPECT_TRUE(channel.CanSendSyncMsg());
    }
    // Closed only after the loop, since the cases of a handle that is not owned need it open. The
    // module's end would not close it, unlike `pakFile`.
    FS_FCloseFile(enginesFile);
}

TEST_F(Services, ReadAndWriteThroughHandles)
{
    // Without a handle asked for, the first value only says that the file is there: it is 1, not
    // the length of 8.
    EXPECT_THAT(Ask<OpenFileMsg>("dir/a.cfg", false, READ), FieldsAre(1, 0));
    EXPECT_THAT(Ask<OpenFileMsg>("missing", true, READ), FieldsAre(-1, 0));

    const int pakFile = Open("dir/a.cfg", READ);
    EXPECT_THAT(Ask<FileLengthMsg>(pakFile), FieldsAre(8));
    // Three before the end of 8 bytes is position 5, which leaves "ged".
    Ask<SeekFileMsg>(pakFile, -3, FROM_END);
    EXPECT_THAT(Ask<TellFileMsg>(pakFile), FieldsAre(5));
    // The length asked for is only an upper bound; the reply is as long as what was read.
    EXPECT_THAT(Ask<ReadFileMsg>(pakFile, INT_MAX), FieldsAre("ged", 3));
    // One offset aims past the end and the other at 8 - 100 = -92. Neither may land at the start,
    // from where the read would return text.
    for (const int offset : {10, -100}) {
        Ask<SeekFileMsg>(pakFile, offset, FROM_END);
        EXPECT_THAT(Ask<ReadFileMsg>(pakFile, INT_MAX), FieldsAre("", 0));
    }

    home.Write("game/log.txt", "one");
    const int appended = Open("log.txt", APPEND);
    EXPECT_THAT(Ask<WriteFileMsg>(appended, "two"), FieldsAre(3));
    Ask<CloseFileMsg>(appended);
    // A rename takes paths from the home path, "game/" included, while an open starts inside that
    // directory.
    Ask<RenameFileMsg>("game/log.txt", "game/save.txt");
    EXPECT_THAT(Ask<ReadFileMsg>(Open("save.txt", READ), INT_MAX), FieldsAre("onetwo", 6));

    // A module's end closes its files.
    Ask<WriteFileMsg>(Open("save.txt", VIA_TEMPORARY), "new");
    EXPECT_EQ(home.Read("game/save.txt"), "onetwo");
    // The module did not close its last file, so this has to, and only then does the new text
    // replace the old.
    services.reset();
    EXPECT_EQ(home.Read("game/save.txt"), "new");
}

TEST_F(Services, ListPackagesAndThenTheHomePath)
{
    home.Write("game/dir/b.txt", "");
    home.Write("game/dir/own/d.cfg", "");

    // The size counts each name with its terminator: 6 + 6 bytes for the two names, and a last
    // zero makes 13. Below, 6 bytes just hold "a.cfg", and 5 hold no name at all, which gives a
    // count of 0 and a buffer of zeros rather than a name cut short.
    EXPECT_THAT(Ask<ListFilesMsg>("dir", "", 13), FieldsAre(2, "a.cfg\0b.txt\0\0"s));
    EXPECT_THAT(Ask<ListFilesMsg>("dir", ".cfg", 6), FieldsAre(1, "a.cfg\0"s));
    EXPECT_THAT(Ask<ListFilesMsg>("dir", "", 5), FieldsAre(0, std::string(5, '\0')));
    EXPECT_THAT(Ask<ListFilesMsg>("dir", "/", 4), FieldsAre(1, "own\0"s));
    EXPECT_THAT(Ask<ListFilesRecursiveMsg>("dir", ".cfg", 64), FieldsAre(2, HasSubstr("sub/c.cfg")));

    EXPECT_THAT(Ask<HomeListFilesMsg>("dir"), FieldsAre(Optional(UnorderedElementsAre("b.txt", "own/"))));
    EXPECT_THAT(Ask<HomeListFilesRecursiveMsg>("dir"),
                FieldsAre(Optional(UnorderedElementsAre("b.txt", "own/", "own/d.cfg"))));
    // A missing directory is told apart from an empty one: no list at all instead of a list
    // without entries.
    EXPECT_THAT(Ask<HomeListFilesMsg>("missing"), FieldsAre(std::nullopt));
}

TEST_F(Services, KeepAModuleInsideItsDirectory)
{
    home.Write("pubkey", "secret");
    home.Write("game/own", "own");

    // Ways of naming a place outside "game": upwards, with a leading slash, through a directory
    // that does not exist, by the absolute path, and the parent itself.
    for (const std::string& path : {"../pubkey"s, "/../pubkey"s, "x/../../pubkey"s, home.Path("pubkey"), ".."s}) {
        SCOPED_TRACE(path);
        for (const int mode : {READ, WRITE, APPEND, VIA_TEMPORARY}) {
            EXPECT_EQ(Open(path.c_str(), mode), 0);
        }
        // A rename is not answered with a result here, so its effect shows only later: "pubkey"
        // must still hold its text, and "own" must still be there to be moved.
        Ask<RenameFileMsg>("game/" + path, "game/stolen");
        Ask<RenameFileMsg>("game/own", "game/" + path);
        EXPECT_THAT(Ask<ListFilesMsg>(path, "", 64), FieldsAre(0, _));
        EXPECT_THAT(Ask<HomeFileExistsMsg>(path), FieldsAre(false));
        EXPECT_THAT(Ask<HomeTimestampMsg>(path), FieldsAre(std::nullopt));
        // The destination comes first in this message, the reverse of RenameFileMsg. So this line
        // tries to take a file in from outside, and the next to put one there.
        EXPECT_THAT(Ask<HomeMoveFileMsg>("stolen", path), FieldsAre(false));
        EXPECT_THAT(Ask<HomeMoveFileMsg>(path, "own"), FieldsAre(false));
        EXPECT_THAT(Ask<HomeDeleteFileMsg>(path), FieldsAre(false));
        EXPECT_THAT(Ask<HomeListFilesMsg>(path), FieldsAre(std::nullopt));
        EXPECT_THAT(Ask<HomeListFilesRecursiveMsg>(path), FieldsAre(std::nullopt));
    }
    Ask<RenameFileMsg>("pubkey", "game/stolen");
    Ask<RenameFileMsg>("game/own", "pubkey");
    // Package 1 is the directory pkg/data_1.hpkdir, from which two steps up lead to the home path.
    EXPECT_THAT(Ask<PakTimestampMsg>(1U, "../../pubkey"), FieldsAre(std::nullopt));
    EXPECT_EQ(home.Read("pubkey"), "secret");

    // The same requests work inside.
    EXPECT_THAT(Ask<HomeMoveFileMsg>("moved", "own"), FieldsAre(true));
    EXPECT_THAT(Ask<HomeFileExistsMsg>("moved"), FieldsAre(true));
    EXPECT_THAT(Ask<HomeTimestampMsg>("moved"), FieldsAre(Optional(Gt(0))));
    EXPECT_THAT(Ask<HomeDeleteFileMsg>("moved"), FieldsAre(true));
    EXPECT_THAT(Ask<PakTimestampMsg>(1U, "dir/a.cfg"), FieldsAre(Optional(Gt(0))));
}

TEST_F(Services, DescribeAndLoadPackages)
{
    const auto [state] = Ask<FileSystemStateMsg>();
    ASSERT_EQ(state.loadedPaks.size(), 2U);
    // The descriptor came with the reply and belongs to the receiver; the handle closes it when
    // the test ends.
    const IPC::Handle archive(state.loadedPaks[0].fd);
    EXPECT_TRUE(archive);
    EXPECT_EQ(state.loadedPaks[0].realChecksum, FS::PakPath::loadedPaks[0].realChecksum);
    // "data" is a directory and not an archive, so there is no descriptor to pass on.
    EXPECT_EQ(state.loadedPaks[1].fd, -1);
    EXPECT_EQ(state.homePath, home.Path());
    EXPECT_EQ(state.fileMap.at("dir/a.cfg").pakIndex, 1U);

    EXPECT_THAT(Ask<FindPakMsg>("map-arena"), FieldsAre(true));
    EXPECT_THAT(Ask<LoadPakMsg>("absent", ""), FieldsAre(false));
    // Takes the map's "meta/" files but not its "maps/" files, which come only with the load by
    // prefix below.
    Ask<LoadMapMetadataMsg>();
    EXPECT_TRUE(FS::PakPath::FileExists("meta/arena/info.txt"));
    EXPECT_FALSE(FS::PakPath::FileExists("maps/arena.bsp"));
    EXPECT_THAT(Ask<LoadPakMsg>("map-arena", "maps/"), FieldsAre(true));
    EXPECT_TRUE(FS::PakPath::FileExists("maps/arena.bsp"));

    // The message names a package by its position in availablePaks, which is the distance of the
    // found entry from the first.
    const auto zipIndex = static_cast<uint32_t>(FS::FindPak("probe") - FS::availablePaks.data());
    Ask<LoadAvailablePakMsg>(1000U, std::nullopt, "");
    Ask<LoadAvailablePakMsg>(zipIndex, 1U, "");
    EXPECT_THAT(log.Text(), ContainsRegex("Could not load pak .*probe_1.hpk: Pak checksum incorrect"));
}

TEST_F(Services, LeaveOthersCommandsAlone)
{
    // Registration takes "SET" and "set" for the same name, so the engine's command blocks this
    // one. Neither removal may then touch the engine's, as the module did not register it.
    Ask<AddCommandMsg>("SET", "");
    Ask<RemoveCommandMsg>("set");
    Ask<RemoveCommandMsg>("SET");
    EXPECT_TRUE(log.Contains("VM 'CGame' tried to register command 'SET' which is already registered"));
    EXPECT_TRUE(Cmd::CommandExists("set"));

    Ask<AddCommandMsg>("Mine", "");
    // Removal, unlike registration, wants the exact spelling.
    Ask<RemoveCommandMsg>("mine");
    EXPECT_TRUE(Cmd::CommandExists("Mine"));
    Ask<RemoveCommandMsg>("Mine");
    EXPECT_FALSE(Cmd::CommandExists("Mine"));

    // The name was the module's a moment ago, but the engine holds it now, and the module's
    // removal must go by who registered the command. The object behind "set" is borrowed because
    // the registry needs one that outlives this line.
    Cmd::AddCommand("Mine", *Cmd::GetCommandMap().at("set").command, "now the engine's");
    Ask<RemoveCommandMsg>("Mine");
    EXPECT_TRUE(Cmd::CommandExists("Mine"));
    Cmd::RemoveCommand("Mine");
}

// Lets a test register a lambda as a command. The registry refers to the object itself, so the
// command must be removed before the object goes out of scope.
class FunctionCommand final : public Cmd::CmdBase {
public:
    explicit FunctionCommand(std::function<void(const Cmd::Args&)> run) : CmdBase(Cmd::BASE), run(std::move(run)) {}
    void Run(const Cmd::Args& args) const override { run(args); }

private:
    std::function<void(const Cmd::Args&)> run;
};

// A module's command that the player runs: what the module sends back while it runs is the package's, down to what
// that text runs in turn, while what the engine's side queues and what the player gave after stay the player's.
TEST_F(Services, WhatAModuleQueuesIsNeverThePlayers)
{
    // Each probe notes its label and whether the command buffer counted it as the player's when it
    // ran.
    std::vector<std::pair<std::string, bool>> probes;
    const FunctionCommand probe(
        [&](const Cmd::Args& args) { probes.emplace_back(args.Argv(1), Cmd::RunningPlayerCommand()); });
    const FunctionCommand moduleCommand([&](const Cmd::Args&) {
        Ask<EnvExecuteAfterMsg>("originProbe module; vstr originProbe.text", false);
        probes.emplace_back("sent", Cmd::RunningPlayerCommand());
        // Text queued this way goes directly behind the running command, ahead of what was queued
        // before. So "own" runs before "module" although it is queued later, and "last" waits
        // until both are through.
        Cmd::GetEnvironment().ExecuteAfter("originProbe own", false);
    });
    Cmd::AddCommand("originProbe", probe, "");
    Cmd::AddCommand("moduleCommand", moduleCommand, "");
    // The module's text runs this one through vstr, which shows that the origin is passed on to
    // text that it runs in turn.
    Cmd::ExecuteCommand("set originProbe.text \"originProbe vstr\"");

    Cmd::BufferPlayerCommands("moduleCommand\noriginProbe last");
    Cmd::ExecuteCommandBuffer();
    Cmd::RemoveCommand("originProbe");
    Cmd::RemoveCommand("moduleCommand");
    EXPECT_THAT(probes, ElementsAre(Pair("sent", true), Pair("own", true), Pair("module", false), Pair("vstr", false),
                                    Pair("last", true)));
}

TEST_F(Services, CannotTakeOverAnEngineCvar)
{
    host.Start(TYPE_NATIVE_DLL); // answers the proxy's calls
    Cvar::Register(nullptr, "test.running", "", Cvar::ROM, "1");

    Ask<RegisterCvarMsg>("test.running", "", Cvar::ROM | Cvar::USER_CREATED | Cvar::USERINFO, "0");
    EXPECT_THAT(Ask<AddCvarFlagsMsg>("test.running", Cvar::USER_CREATED), FieldsAre(true));
    Ask<SetCvarMsg>("test.running", "2");
    EXPECT_THAT(Ask<GetCvarMsg>("test.running"), FieldsAre("1"));
    // An exact comparison: neither USER_CREATED nor USERINFO was added, although the request to
    // add a flag was answered with true.
    EXPECT_EQ(Cvar::GetFlags("test.running"), Cvar::ROM);

    // The module's end must not change the flags of a cvar that it failed to register.
    services.reset();
    EXPECT_EQ(Cvar::GetFlags("test.running"), Cvar::ROM);
}

// A registration that the registry refuses, such as one of the engine's own cvars, leaves nothing of its request
// behind, however large its default and however often the module asks.
TEST_F(Services, KeepNothingOfARefusedRegistration)
{
    Cvar::Register(nullptr, "test.engines", "", Cvar::NONE, "1");
    const std::string huge(16 << 20, 'd');
    // Measured after `huge` is made, so that its own 16 MiB do not count. If every refused default
    // were kept, 48 of them would add 768 MiB, far over the 64 MiB allowed below. Unused in a
    // sanitized build, where the comparison is left out.
    [[maybe_unused]] const size_t before = ResidentBytes();
    for (int i = 0; i < 48; i++) {
        Ask<RegisterCvarMsg>("test.engines", "", Cvar::NONE, huge);
    }
#ifndef HALVANE_SANITIZED
    // The address sanitizer keeps freed blocks aside, resident, so only an ordinary build can tell what is kept.
    EXPECT_LT(ResidentBytes() - before, size_t{64} << 20);
#endif
    EXPECT_EQ(Cvar::GetValue("test.engines"), "1");
}

// A secret, such as the remote console's password, reads as the empty text to a module, however often it asks.
TEST_F(Services, CannotReadASecret)
{
    Cvar::Register(nullptr, "test.secret", "", Cvar::SECRET, "hidden");
    Cvar::Register(nullptr, "test.open", "", Cvar::NONE, "shown");
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_THAT(Ask<GetCvarMsg>("test.secret"), FieldsAre(""));
        EXPECT_THAT(Ask<GetCvarMsg>("test.open"), FieldsAre("shown"));
    }
    // Three reads give one warning, so that a module that asks in every frame does not fill the
    // log.
    EXPECT_EQ(
        Support::Occurrences(log.Text(), "VM 'CGame' may not read the secret cvar 'test.secret': it reads as empty"),
        1);
    EXPECT_EQ(Cvar::GetValue("test.secret"), "hidden");
}

TEST_F(Services, LogAndWriteCrashDumps)
{
    Ask<DispatchLogMsg>("to the terminal", 6);
    Ask<DispatchLogMsg>("to nowhere", 8);
    EXPECT_THAT(log.Text(), AllOf(HasSubstr("to the terminal"), Not(HasSubstr("to nowhere"))));

    // One byte over the largest dump that is taken; the next request is exactly at the bound.
    Ask<CrashDumpMsg>(std::vector<uint8_t>(589825));
    EXPECT_TRUE(log.Contains("Ignoring NaCl crash dump request: size too large"));
    Ask<CrashDumpMsg>(std::vector<uint8_t>(589824));
    // Stands on the first entry of the directory, and throws if no dump has created it.
    const std::filesystem::directory_iterator dump(home.Path("crashdump"));
    EXPECT_THAT(dump->path().filename().string(), MatchesRegex("crash-nacl-CGame-[0-9]+\\.dmp"));
    EXPECT_EQ(dump->file_size(), 589824U);
}

} // namespace
