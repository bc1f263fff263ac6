// A real module in each of the four kinds: what it can do, how it fails, and what the sandbox keeps from it.
#include "core/command/command.h"
#include "core/storage.h"
#include "filesystem/available_paks.h"
#include "filesystem/game_paks.h"
#include "filesystem/pak_path.h"
#include "support/drop.h"
#include "support/fake_disk.h"
#include "support/log_capture.h"
#include "vm/hold_account.h"
#include "vm/host_fixture.h"
#include "vm/launch/launchers.h"
#include "vm/probe/messages.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <minizip/zip.h>

#include <csignal>
#include <filesystem>

namespace {

using namespace testing;
using Probe::Fault;
using Support::DropMessage;
using Support::Occurrences;

class AnyKind : public HostFixture, public WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Module, AnyKind, Range(0, 4));

TEST_P(AnyKind, CarriesCallsLongMessagesAndDescriptors)
{
    host.Start(GetParam());
    EXPECT_EQ(host.Nest(63), 63);

    // More than the socket buffers hold.
    std::string text, reversed;
    for (int i = 0; i < 200000; ++i) {
        text += std::to_string(i);
    }
    host.SendMsg<Probe::ReverseMsg>(text, reversed);
    EXPECT_TRUE(reversed == std::string(text.rbegin(), text.rend()));

    IPC::SharedMemory region;
    host.SendMsg<Probe::ShareMsg>("shared", region);
    ASSERT_EQ(region.GetSize(), 65536U);
    EXPECT_STREQ(static_cast<const char*>(region.GetBase()), "shared");

    std::string signature;
    host.SendMsg<Probe::PeekPackageMsg>(signature);
    EXPECT_EQ(signature, "PK");

    home.Write("game/in.txt", "content");
    bool copied = false;
    host.SendMsg<Probe::CopyFileMsg>("in.txt", "sub/out.txt", copied);
    EXPECT_TRUE(copied);
    EXPECT_EQ(home.Read("game/sub/out.txt"), "content");

    host.Stop();
    EXPECT_THAT(log.Text(), Not(AnyOf(HasSubstr("Warn:"), HasSubstr("detaching"))));
}

TEST_P(AnyKind, LendsItsCommandsAndCvarsWhileItRuns)
{
    Cvar::SetValue("probe.speed", "5");
    Cvar::SetValue("probe.copy", "");

    // The second round shows that a restarted module begins afresh.
    for (int round = 0; round < 2; ++round) {
        host.Start(GetParam());
        Cmd::BufferCommandText(R"(set probe.speed -1; PROBEreport "a; \"b\"")");
        Cmd::ExecuteCommandBuffer();
        EXPECT_THAT(log.Take(), AllOf(HasSubstr("Value '-1' is not valid for cvar probe.speed: too low"),
                                      HasSubstr(R"([a; "b"] at speed 5)")));
        EXPECT_EQ(Cvar::GetValue("probe.copy"), "5");
        EXPECT_THAT(Cmd::CompleteArgument(Cmd::Args("probeReport one x"), 2),
                    UnorderedElementsAre(Pair("xz", "one"), Pair("a", "")));

        host.Stop();
        EXPECT_FALSE(Cmd::CommandExists("probeReport"));
        EXPECT_TRUE(*Cvar::GetFlags("probe.speed") & Cvar::USER_CREATED);
    }
}

// As a host does, each round calls the module once more after the drop and then stops it.
TEST_P(AnyKind, ShutsDownAfterAnyDrop)
{
    const std::pair<Fault, const char*> cases[] = {
        {Fault::Report, "SGame VM: out of cheese"},
        {Fault::EndlessCalls, "IPC: More than 64 nested calls with id: 0x40000"},
        {Fault::StaleReply, "FS_CheckHandle: invalid handle"},
        {Fault::CallForbidden,
         "Attempting to send a SyncMessage while handling a Message or in VM toplevel with id: 0x0"},
    };
    for (const auto& [fault, message] : cases) {
        host.Start(GetParam());
        EXPECT_EQ(DropMessage([fault = fault] { host.SendMsg<Probe::FailMsg>(fault); }), message);
        EXPECT_THAT(DropMessage([] { host.Nest(0); }), AnyOf("", "IPC: Unexpected end of message"));
        host.Stop();
    }
    EXPECT_FALSE(log.Contains("detaching"));
}

TEST_P(AnyKind, IsMissing)
{
    const char* const messages[] = {"VM: Failed to extract VM module probe-x86_64.nexe: No such file",
                                    "IPC: Socket closed by remote end", "VM: Failed to exec: No such file or directory",
                                    "VM: Failed to load shared library VM "};
    FS::PakPath::ClearPaks();
    for (const char* file : {"probe-x86_64.nexe", "probe-native-exe", "probe-native-dll.so"}) {
        std::filesystem::remove(lib.Path(file));
    }
    EXPECT_THAT(DropMessage([] { host.Start(GetParam()); }), StartsWith(messages[GetParam()]));
    EXPECT_FALSE(host.IsRunning());
    EXPECT_EQ(log.Contains("VM module file not found"), GetParam() == VM::TYPE_NACL_LIBPATH);
}

using ModuleProcess = HostFixture;

// A call that goes on this long has hung past the limit of its frame, however loaded the machine.
constexpr auto FRAME_HUNG = 12 * VM::FRAME_CALL_LIMIT;

TEST_F(ModuleProcess, DiesOrHangs)
{
    const std::string timedOut = std::generic_category().message(EAGAIN);
    const std::tuple<Fault, std::string, const char*> cases[] = {
        {Fault::Crash, "IPC: Socket closed by remote end", "VM exited with signal 4"},
        {Fault::Exit, "IPC: Socket closed by remote end", "VM exited with non-zero exit code 7"},
        {Fault::Hang, "IPC: Failed to receive message: " + timedOut, ""},
        {Fault::NeverListen, "IPC: Failed to send message: " + timedOut, ""},
    };
    for (const auto& [fault, message, warning] : cases) {
        host.Start(VM::TYPE_NACL_LIBPATH);
        EXPECT_EQ(DropMessage([fault = fault] { host.SendMsg<Probe::FailMsg>(fault); }), message);
        host.Stop();
        EXPECT_THAT(log.Take(), HasSubstr(warning));
    }
}

// However quickly it sends them, whole, cheap requests do not keep a call going past its limit, and what they pile up
// stops at the bounds of one engine frame.
TEST_F(ModuleProcess, FloodsNoLongerThanTheLimitOfAFrame)
{
    host.Start(VM::TYPE_NACL);
    // The start's own call is of the same engine frame, and took its share of the bound; the launch before it, none.
    const auto startsShare = host.FrameCallTime();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(
        DropMessage([] { host.SendMsg<Probe::FailMsg>(Fault::Flood); }),
        MatchesRegex(
            "VM: probe from pak '.*/probe_1\\.hpk' has not answered a call within 5 s of one engine "
            "frame's calls, however many requests it made meanwhile \\(the last 0x[0-9a-f]+\\); it is taken for hung"));
    const auto took = std::chrono::steady_clock::now() - start + startsShare;
    EXPECT_GE(took, VM::FRAME_CALL_LIMIT) << "the flood's call was cut before the frame's bound";
    EXPECT_LT(took, FRAME_HUNG) << "the flood hung the call past its limit";

    EXPECT_TRUE(host.IsLost());
    EXPECT_THAT(DropMessage([] { host.Nest(0); }), StartsWith("IPC: Not calling a peer that failed"));
    host.Stop();
    Cmd::ExecuteCommandBuffer();
    const std::string text = log.Take();
    EXPECT_EQ(Occurrences(text, "\nflooded\n"), VM::CallAllowance::MAX_LOG_LINES);
    EXPECT_EQ(Occurrences(text, "within one engine frame; the rest are left out"), 2);
    // What the lost module queued went with it.
    EXPECT_EQ(Occurrences(text, "\nqueued \n"), 0);
}

// The calls of one engine frame share its bound, so a frame of many calls, each well within it, is cut at the bound;
// the next frame has it afresh, and a module that holds the engine frame after frame is taken for hung.
TEST_F(ModuleProcess, SharesTheBoundAmongAllOfAFramesCalls)
{
    // A little more than a quarter of the bound: three calls leave 1.1 s of it for their round trips on a loaded
    // machine, and the fourth passes it however fast the machine.
    static constexpr int CALL_MS = std::chrono::milliseconds(VM::FRAME_CALL_LIMIT).count() * 26 / 100;
    host.Start(VM::TYPE_NACL);
    const auto startsShare = host.FrameCallTime();
    const auto start = std::chrono::steady_clock::now();
    std::string drop;
    int calls = 0;
    while (drop.empty() && calls < 10) {
        drop = DropMessage([] { host.SendMsg<Probe::BusyMsg>(CALL_MS); });
        ++calls;
    }
    const auto took = std::chrono::steady_clock::now() - start + startsShare;
    EXPECT_EQ(calls, 4);
    EXPECT_THAT(drop, HasSubstr("has not answered a call within 5 s of one engine frame's calls"));
    EXPECT_GE(took, VM::FRAME_CALL_LIMIT) << "the frame's calls were cut before its bound";
    EXPECT_LT(took, FRAME_HUNG) << "the frame's calls hung past their bound";
    EXPECT_TRUE(host.IsLost());
    host.Stop();

    // What the lost module took is not charged to the next in the same frame.
    host.Start(VM::TYPE_NACL);
    EXPECT_EQ(DropMessage([] { host.SendMsg<Probe::BusyMsg>(CALL_MS); }), "");
    host.Stop();
}

// The account of the time the modules keep the engine outlives a module's restart, which is no loss, and takes the
// module for hung at the call that goes past its share, of a frame or a load alike. It outlives the loss too while the
// module comes back from the same package, and starts afresh once that package has given way.
TEST_F(ModuleProcess, ThatHoldsTheEngineAcrossItsRestartsIsTakenForHung)
{
    VM::HoldAccount& account = VM::EngineHoldAccount();
    using Clock = VM::HoldAccount::Clock;
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load ? "a load" : "a frame");
        host.Start(VM::TYPE_NACL);
        account.Spend("probe", VM::EngineFrame(), VM::HoldAccount::HELD_BOUND, Clock::now());
        host.Stop();
        host.Start(VM::TYPE_NACL);
        VM::BeginEngineFrame();
        const std::string drop =
            DropMessage([load] { load ? host.SendLoadMsg<Probe::BusyMsg>(300) : host.SendMsg<Probe::BusyMsg>(300); });
        EXPECT_THAT(drop,
                    MatchesRegex("VM: probe from pak '.*/probe_1\\.hpk' kept the engine for more than 50% of 60 s, "
                                 "beyond 25 ms of each engine frame, more than any other module, up to its call "
                                 "0x[0-9a-f]+; it is taken for hung"));
        EXPECT_TRUE(host.IsLost());
        host.Stop();
        EXPECT_EQ(account.Verdict(), "probe");
        EXPECT_THAT(DropMessage([] { host.Start(VM::TYPE_NACL); }), HasSubstr("kept the engine"));
        host.Stop();

        // Here the package gives way to the lib path.
        host.Start(VM::TYPE_NACL_LIBPATH);
        EXPECT_EQ(account.Verdict(), std::nullopt);
        EXPECT_EQ(account.Held("probe", Clock::now()), Clock::duration{});
        EXPECT_EQ(DropMessage([] { host.SendMsg<Probe::BusyMsg>(0); }), "");
        host.Stop();
    }
}

// The module that held the engine the most is the one taken for hung; the other goes on.
TEST_F(ModuleProcess, IsNotTakenForHungForTheTimeThatAnotherModuleHeld)
{
    VM::HoldAccount& account = VM::EngineHoldAccount();
    const auto now = VM::HoldAccount::Clock::now();
    account.Spend("other", VM::EngineFrame(), VM::HoldAccount::HELD_BOUND, now);
    host.Start(VM::TYPE_NACL);
    VM::BeginEngineFrame();
    EXPECT_EQ(DropMessage([] { host.SendMsg<Probe::BusyMsg>(300); }), "");
    EXPECT_EQ(account.Verdict(), "other");
    EXPECT_EQ(DropMessage([] { host.SendMsg<Probe::BusyMsg>(0); }), "");
    host.Stop();
}

// What a module asks is its own and its package's: a file from the lib path is no package's.
TEST_F(ModuleProcess, ChargesItsRequestsToThePackageOfItsFile)
{
    for (const auto& [type, source] : {std::pair(VM::TYPE_NACL, Storage::PakFileSource("probe-x86_64.nexe")),
                                       std::pair(VM::TYPE_NACL_LIBPATH, Cmd::NO_DOWNLOADED_PACKAGE)}) {
        SCOPED_TRACE(type);
        host.Start(type);
        host.requestOwner = {};
        EXPECT_EQ(host.Nest(1), 1);
        EXPECT_TRUE(host.requestOwner.module);
        EXPECT_EQ(host.requestOwner.downloaded, source);
        EXPECT_EQ(host.Source(), source);
        host.Stop();
    }
}

// The engine cannot tell such a call from one that a debugger holds, or from a module on a thread of its own; so it
// waits, as it does for a module that is silent.
TEST_F(ModuleProcess, HasNoLimitOfACallUnderADebuggerOrOnAThread)
{
    static_assert(Probe::LONG_FLOOD > VM::FRAME_CALL_LIMIT);
    for (const auto& [type, debug] : {std::pair(VM::TYPE_NACL, "on"), std::pair(VM::TYPE_NATIVE_DLL, "off")}) {
        {
            const Cmd::EngineWorkScope engine; // a player-only setting
            Cvar::SetValue("vm.probe.debug", debug);
        }
        host.Start(type);
        EXPECT_EQ(DropMessage([] { host.SendMsg<Probe::FailMsg>(Fault::LongFlood); }), "") << type;
        EXPECT_EQ(host.Nest(2), 2) << type;
        host.Stop();
    }
}

// It also shows that the signals which the engine blocks are not blocked in a module.
TEST_F(ModuleProcess, NeverGreets)
{
    sigset_t termination, previous;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &termination, &previous);

    const std::pair<const char*, const char*> cases[] = {
        {"#!/bin/sh\nexec /bin/sleep 30\n", "IPC: Failed to receive message: "},
        {"#!/bin/bash\nkill -TERM $$\n", "IPC: Socket closed by remote end"},
    };
    for (const auto& [script, message] : cases) {
        std::filesystem::remove(lib.Path("probe-native-exe"));
        lib.Write("probe-native-exe", script);
        std::filesystem::permissions(lib.Path("probe-native-exe"), std::filesystem::perms::owner_all);
        EXPECT_THAT(DropMessage([] { host.Start(VM::TYPE_NATIVE_EXE); }), StartsWith(message));
        EXPECT_FALSE(host.IsRunning());
    }
    EXPECT_TRUE(log.Contains("VM exited with signal 15"));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

TEST_F(ModuleProcess, LeavesNoProxyBehindWhenItDiesDuringRegistration)
{
    Cvar::SetValue("probe.fatal", "1");
    host.Start(VM::TYPE_NACL_LIBPATH);
    EXPECT_EQ(DropMessage([] { host.SendMsg<Probe::FailMsg>(Fault::CrashOnCvar); }),
              "IPC: Socket closed by remote end");
    host.Stop();

    Cvar::SetValue("probe.fatal", "2");
    EXPECT_EQ(Cvar::GetValue("probe.fatal"), "2");
}

TEST_F(ModuleProcess, InheritsOnlyItsSocketAndStandardError)
{
    const IPC::Handle null(open("/dev/null", O_RDWR));
    const IPC::Handle high(fcntl(null.Get(), F_DUPFD, 200));
    std::vector<int> descriptors;

    host.Start(VM::TYPE_NACL);
    host.SendMsg<Probe::ListDescriptorsMsg>(descriptors);
    EXPECT_THAT(descriptors, ElementsAre(0, 1, 2, 100));
    host.Stop();

    host.Start(VM::TYPE_NATIVE_EXE);
    host.SendMsg<Probe::ListDescriptorsMsg>(descriptors);
    EXPECT_THAT(descriptors, ElementsAre(2, AllOf(Ne(null.Get()), Ne(high.Get()))));
}

TEST_F(ModuleProcess, CannotLeaveTheSandboxEvenWhenDebugged)
{
    home.Write("secret.txt", "secret");
    for (const char* debug : {"on", "off"}) {
        {
            const Cmd::EngineWorkScope engine; // a player-only setting
            Cvar::SetValue("vm.probe.debug", debug);
        }
        host.Start(VM::TYPE_NACL);

        Probe::Attempts attempts;
        host.SendMsg<Probe::EscapeMsg>(home.Path("secret.txt"), getpid(), attempts);
        EXPECT_THAT(attempts, AllOf(Not(IsEmpty()), Each(Pair(_, EPERM))));

        bool copied = true;
        host.SendMsg<Probe::CopyFileMsg>("../secret.txt", "stolen.txt", copied);
        EXPECT_FALSE(copied);
        host.Stop();
    }
    EXPECT_THAT(log.Text(), HasSubstr("/nacl_loader -g -v -B " + lib.Path("irt_core-x86_64.nexe") + " -e -i 100:"));
    EXPECT_THAT(home.Read("probe.nacl_loader.log"), HasSubstr("confined"));
}

// A sandboxed module writes its standard error into the loader's log itself, past any count of the engine's.
TEST_F(ModuleProcess, FillsTheLoadersLogOnlyUpToItsBound)
{
    constexpr uint64_t TRIED = VM::MAX_ERROR_LOG_SIZE + (1 << 20);
    host.Start(VM::TYPE_NACL);
    uint64_t written = 0;
    host.SendMsg<Probe::WriteErrorsMsg>(TRIED, written);
    EXPECT_LT(written, VM::MAX_ERROR_LOG_SIZE);
    EXPECT_EQ(host.Nest(1), 1) << "a write past the bound fails, and does not end the module";
    host.Stop();
    EXPECT_EQ(std::filesystem::file_size(home.Path("probe.nacl_loader.log")), VM::MAX_ERROR_LOG_SIZE);
}

TEST_F(ModuleProcess, KeepsNoLoadersLogOnADiskDownToItsReserve)
{
    // From an earlier start, so that the copy adds nothing.
    std::filesystem::copy_file(PROBE_DIR "/probe-x86_64.nexe", home.Path("probe-x86_64.nexe"));
    Support::FakeDisk disk;
    disk.SetFree(FS::FreeSpace::RESERVE_BYTES);
    host.Start(VM::TYPE_NACL);
    EXPECT_EQ(host.Nest(1), 1);
    host.Stop();
    EXPECT_FALSE(std::filesystem::exists(home.Path("probe.nacl_loader.log")));
    EXPECT_THAT(log.Text(), HasSubstr("Not writing the loader's log 'probe.nacl_loader.log'"));
}

TEST_F(ModuleProcess, HasItsMessagesLogged)
{
    {
        const Cmd::EngineWorkScope engine; // a player-only setting
        Cvar::SetValue("vm.probe.logSyscalls", "on");
    }
    host.Start(VM::TYPE_NATIVE_EXE);
    host.Nest(1);
    host.Stop();

    EXPECT_THAT(home.Read("probe.syscallLog"),
                AllOf(HasSubstr("V->E start 3 0 "),
                      ContainsRegex("E->V start 0 0 [0-9]+\nV->E start 0 0 [0-9]+\nE->V start 0 0 [0-9]+\n"
                                    "E->V end 0 0 [0-9]+\nV->E end 0 0 [0-9]+\nE->V end 0 0 [0-9]+\n$")));
}

// A newer version of the probe's package, in the home path, whose module is the given bytes.
void LoadNewerPackage(const Support::ScratchDirectory& home, const std::string& module)
{
    const std::string path = home.Path("pkg/probe_2.hpk");
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    const zip_fileinfo info{};
    ASSERT_EQ(
        zipOpenNewFileInZip(zip, "probe-x86_64.nexe", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_SPEED),
        ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, module.data(), module.size()), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    FS::RefreshPaks();
    FS::PakPath::ClearPaks();
    ASSERT_TRUE(FS_LoadPak("probe"));
    ASSERT_EQ(FS::PakPath::LocateFile("probe-x86_64.nexe")->path, path);
}

// The home path's copy of the module is left as it was: the size comes from the archive, before the copy.
TEST_F(ModuleProcess, PastItsBoundIsNotCopied)
{
    home.Write("probe-x86_64.nexe", "the copy of another version");
    LoadNewerPackage(home, std::string(VM::MAX_MODULE_SIZE + 1, '\0'));
    EXPECT_THAT(DropMessage([] { host.Start(VM::TYPE_NACL); }),
                MatchesRegex("VM: Failed to extract VM module probe-x86_64.nexe from .*/pkg/probe_2.hpk: it takes "
                             "67108865 bytes, more than the 67108864 that a module may take"));
    EXPECT_FALSE(host.IsRunning());
    EXPECT_TRUE(home.Read("probe-x86_64.nexe") == "the copy of another version") << "the copy was overwritten";
}

// The reserve is asked for what the copy adds over the file it overwrites, which is nothing for a module in place. A
// start cannot do without its modules, so they may go into the reserve down to its essential part.
TEST_F(ModuleProcess, IsCopiedWhileWhatItAddsLeavesTheEssentialReserveFree)
{
    using FS::FreeSpace::ESSENTIAL_RESERVE_BYTES;
    const uint64_t size = std::filesystem::file_size(PROBE_DIR "/probe-x86_64.nexe");
    const std::string older = "a smaller copy";
    struct Case {
        const char* what;
        std::optional<std::string> inPlace;
        uint64_t freeBytes;
        bool starts;
    };
    const Case cases[] = {
        {"a new file, with room", std::nullopt, ESSENTIAL_RESERVE_BYTES + size, true},
        {"a new file, a byte short", std::nullopt, ESSENTIAL_RESERVE_BYTES + size - 1, false},
        {"over a smaller file, with room", older, ESSENTIAL_RESERVE_BYTES + size - older.size(), true},
        {"over a smaller file, a byte short", older, ESSENTIAL_RESERVE_BYTES + size - older.size() - 1, false},
        {"over a file of its size, on a full disk", std::string(size, 'x'), 0, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::filesystem::remove(home.Path("probe-x86_64.nexe"));
        if (test.inPlace) {
            home.Write("probe-x86_64.nexe", *test.inPlace);
        }
        Support::FakeDisk disk;
        disk.SetFree(test.freeBytes);
        const std::string message = DropMessage([] { host.Start(VM::TYPE_NACL); });
        if (test.starts) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(host.Nest(1), 1);
        } else {
            EXPECT_THAT(message, EndsWith("the home path's file system keeps its room for the settings and the "
                                          "start-up guard"));
            const bool kept =
                test.inPlace ? home.Read("probe-x86_64.nexe") == *test.inPlace : !home.Exists("probe-x86_64.nexe");
            EXPECT_TRUE(kept) << "the home path's copy changed";
            EXPECT_THAT(log.Take(), HasSubstr("Not writing the module 'probe-x86_64.nexe'"));
        }
        host.Stop();
    }
}

} // namespace
