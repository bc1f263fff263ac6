// The test module: it uses each service once, and fails in whichever way it is asked to.
#include "core/error.h"
#include "module/console.h"
#include "module/files.h"
#include "module/module.h"
#include "vm/messages/file_system.h"
#include "vm/probe/messages.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

namespace Probe {
namespace {

constexpr int HIGHEST_DESCRIPTOR = 300;

bool crashOnCvar = false;

[[noreturn]] void Crash()
{
    std::signal(SIGILL, SIG_DFL);
    asm volatile("ud2");
    __builtin_unreachable();
}

std::string RefuseNegative(std::string_view value)
{
    if (crashOnCvar) {
        Crash();
    }
    return value.starts_with('-') ? "too low" : "";
}

std::string SetAgain(std::string_view value)
{
    if (value == "again") {
        Module::SetCvar("probe.endless", value);
    }
    return "";
}

Module::Setting speed("probe.speed", "how fast", Cvar::NONE, "3", RefuseNegative);
Module::Setting endless("probe.endless", "never settles", Cvar::NONE, "0", SetAgain);

void Report(const Cmd::Args& args)
{
    Module::Print(Str::Format("[%s] at speed %d", args.Argv(1), speed.Int()));
    Module::ExecuteAfter("set probe.copy $probe.speed$", true);
}

Cmd::CompletionResult CompleteReport(int argNum, const Cmd::Args& args, std::string_view prefix)
{
    return {{std::string(prefix) + "z", args.Argv(argNum - 1)}, {"a", ""}};
}

const Module::Command reportCmd("probeReport", "prints its argument", Report, CompleteReport);

void Nest(int depth, int& result)
{
    result = depth == 0 ? 0 : Module::Ask<NestRequest>(depth - 1) + 1;
}

void Reverse(const std::string& text, std::string& reversed)
{
    reversed.assign(text.rbegin(), text.rend());
}

void Share(const std::string& text, IPC::SharedMemory& region)
{
    region = Module::CreateSharedMemory(text.size());
    text.copy(static_cast<char*>(region.GetBase()), text.size());
}

void CopyFile(const std::string& from, const std::string& to, bool& success)
{
    const std::optional<std::string> content = Module::ReadFile(from);
    success = content && Module::WriteFile(to, *content) && Module::FileExists(to);
}

void PeekPackage(std::string& bytes)
{
    const IPC::Handle archive(Module::Ask<VM::FileSystemStateMsg>().loadedPaks.at(0).fd);
    bytes.resize(2);
    bytes.resize(std::max<ssize_t>(pread(archive.Get(), bytes.data(), bytes.size(), 0), 0));
}

// By means that the sandbox allows.
void ListDescriptors(std::vector<int>& descriptors)
{
    char byte = 0;
    for (int descriptor = 0; descriptor <= HIGHEST_DESCRIPTOR; ++descriptor) {
        if (read(descriptor, &byte, 0) == 0 || write(descriptor, &byte, 0) == 0) {
            descriptors.push_back(descriptor);
        }
    }
}

// Until the bytes are written or a write fails.
void WriteErrors(uint64_t bytes, uint64_t& written)
{
    constexpr size_t CHUNK_SIZE = 64 << 10;
    static const std::string chunk(CHUNK_SIZE, 'e');
    written = 0;
    while (written < bytes) {
        const ssize_t count = write(STDERR_FILENO, chunk.data(), std::min<uint64_t>(chunk.size(), bytes - written));
        if (count <= 0) {
            return;
        }
        written += count;
    }
}

void FloodWithRequests()
{
    Util::Writer request;
    IPC::WriteMessage<VM::ListFilesMsg>(request, "", "", 1 << 20);
    for (;;) {
        Module::RootChannel().SendMsg(request);
    }
}

[[noreturn]] void FloodWithWholeRequests()
{
    for (;;) {
        Module::Execute("echo queued");
        Module::LogLine("flooded");
    }
}

void FloodForLongerThanAFrame()
{
    const auto end = std::chrono::steady_clock::now() + LONG_FLOOD;
    while (std::chrono::steady_clock::now() < end) {
        Module::GetCvar("probe.speed");
    }
}

void BeBusy(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    auto ask = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        if (std::chrono::steady_clock::now() >= ask) {
            Module::GetCvar("probe.speed");
            ask += std::chrono::milliseconds(10);
        }
    }
}

void Fail(Fault fault)
{
    switch (fault) {
    case Fault::Crash:
        Crash();
    case Fault::Exit:
        _exit(7);
    case Fault::Hang:
        Module::RootChannel().RecvMsg();
        return;
    case Fault::Report:
        Sys::Drop("out of %s", "cheese");
    case Fault::EndlessCalls:
        return Module::SetCvar("probe.endless", "again");
    case Fault::StaleReply:
        return Module::Send<VM::CloseFileMsg>(-1);
    case Fault::CallForbidden:
        return Module::Send<CallMeRequest>();
    case Fault::NeverListen:
        return FloodWithRequests();
    case Fault::CrashOnCvar:
        crashOnCvar = true;
        static Module::Setting fatal("probe.fatal", "", Cvar::NONE, "0", RefuseNegative);
        return fatal.Register();
    case Fault::Flood:
        FloodWithWholeRequests();
    case Fault::LongFlood:
        return FloodForLongerThanAFrame();
    }
}

} // namespace
} // namespace Probe

void Module::HandleMessage(uint32_t id, Util::Reader& reader)
{
    using namespace Probe;
    switch (id) {
    case NestMsg::id:
        return Handle<NestMsg>(reader, Nest);
    case ReverseMsg::id:
        return Handle<ReverseMsg>(reader, Reverse);
    case ShareMsg::id:
        return Handle<ShareMsg>(reader, Share);
    case CopyFileMsg::id:
        return Handle<CopyFileMsg>(reader, CopyFile);
    case PeekPackageMsg::id:
        return Handle<PeekPackageMsg>(reader, PeekPackage);
    case ListDescriptorsMsg::id:
        return Handle<ListDescriptorsMsg>(reader, ListDescriptors);
    case FailMsg::id:
        return Handle<FailMsg>(reader, Fail);
    case EscapeMsg::id:
        return Handle<EscapeMsg>(reader, TryToEscape);
    case WriteErrorsMsg::id:
        return Handle<WriteErrorsMsg>(reader, WriteErrors);
    case BusyMsg::id:
        return Handle<BusyMsg>(reader, BeBusy);
    default:
        Sys::Drop("Unknown message 0x%x", id);
    }
}
