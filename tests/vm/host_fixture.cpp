// Starts and stops the test module as the engine's hosts do theirs.
#include "vm/host_fixture.h"

#include "core/command/command.h"
#include "filesystem/game_paks.h"
#include "filesystem/pak_path.h"
#include "filesystem/roots.h"
#include "vm/hold_account.h"
#include "vm/probe/messages.h"

#include <sys/wait.h>

#include <filesystem>
#include <fstream>

namespace {

ProbeHost probeHost;

bool HasSharedMapping()
{
    std::ifstream maps("/proc/self/maps");
    return std::string(std::istreambuf_iterator<char>(maps), {}).find("vostrel-shm") != std::string::npos;
}

} // namespace

void ProbeHost::Start(int moduleType)
{
    {
        const Cmd::EngineWorkScope engine; // a player-only setting
        Cvar::SetValue("vm.probe.type", std::to_string(moduleType));
    }
    services = std::make_unique<VM::CommonVMServices>("SGame", VM::FILE_OWNER_SGAME, *this, Cmd::SGAME_VM);
    EXPECT_EQ(Create(), 3U);
    Nest(0);
}

void ProbeHost::Stop()
{
    Free();
    services.reset();
}

int ProbeHost::Nest(int depth)
{
    int result = -1;
    SendMsg<Probe::NestMsg>(depth, result);
    return result;
}

void ProbeHost::Syscall(uint32_t id, Util::Reader reader, IPC::Channel& channel)
{
    requestOwner = Cmd::RunningCommandOwner();
    if (id == Probe::NestRequest::id) {
        IPC::HandleMsg<Probe::NestRequest>(channel, reader, [this](int depth, int& result) { result = Nest(depth); });
    } else if (id == Probe::CallMeRequest::id) {
        IPC::HandleMsg<Probe::CallMeRequest>(channel, reader, [this] { Nest(0); });
    } else {
        services->Syscall(IPC::MajorOf(id), IPC::MinorOf(id), std::move(reader), channel);
    }
}

size_t CountOpenDescriptors()
{
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

ProbeHost& HostFixture::host = probeHost;

// Each test is an engine frame of its own, with its own budget, and starts with no time held against the modules.
HostFixture::HostFixture()
{
    VM::BeginEngineFrame();
    VM::EngineHoldAccount().Reset();
    for (const std::filesystem::path file :
         {HALVANE_BIN_DIR "/nacl_loader", HALVANE_BIN_DIR "/irt_core-x86_64.nexe", PROBE_DIR "/probe-x86_64.nexe",
          PROBE_DIR "/probe-native-exe", PROBE_DIR "/probe-native-dll.so"}) {
        std::filesystem::create_symlink(file, lib.Path() / file.filename());
    }
    FS::Initialize(home.Path(), lib.Path(), {PROBE_DIR "/pkg"});
    EXPECT_TRUE(FS_LoadPak("probe"));
}

HostFixture::~HostFixture()
{
    host.Stop();
    {
        const Cmd::EngineWorkScope engine; // a player-only setting
        Cvar::SetValue("vm.probe.debug", "off");
    }
    {
        const Cmd::EngineWorkScope engine; // a player-only setting
        Cvar::SetValue("vm.probe.logSyscalls", "off");
    }
    FS::PakPath::ClearPaks();
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child process is left";
    EXPECT_EQ(CountOpenDescriptors(), descriptorsBefore);
    EXPECT_FALSE(HasSharedMapping());
}
