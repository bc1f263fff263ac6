// Routes a module's requests to their services, and serves the small ones: shared memory, crash dumps and the log.
#include "vm/services/common_services.h"

#include "core/error.h"
#include "core/log/log.h"
#include "filesystem/free_space.h"
#include "filesystem/handles.h"
#include "filesystem/path.h"
#include "filesystem/raw_path.h"
#include "filesystem/roots.h"
#include "vm/messages/common.h"
#include "vm/services/file_system_service.h"
#include "vm/services/proxies.h"
#include "vm/vm_base.h"

#include <chrono>

namespace VM {
namespace {

constexpr size_t MAX_CRASH_DUMP_SIZE = 576 * 1024;

Log::Logger crashDumpLogs("common.breakpad", "", Log::Level::Notice);

void WriteCrashDump(const std::string& vmName, const std::vector<uint8_t>& dump)
{
    if (dump.size() > MAX_CRASH_DUMP_SIZE) {
        crashDumpLogs.Warn("Ignoring NaCl crash dump request: size too large");
        return;
    }

    const auto now = std::chrono::steady_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
    const std::string name = "crashdump/" + Str::Format("crash-nacl-%s-%s.dmp", vmName, now);
    // A module may ask again and again, under a new name each time.
    if (!FS::FreeSpace::AllowsFile(FS::bulk_t::CRASH_DUMP, name, dump.size())) {
        return;
    }
    const std::string path = FS::Path::Build(FS::homePath, name);
    try {
        FS::File file = FS::RawPath::OpenMode(path, FS::openMode_t::MODE_WRITE);
        if (!dump.empty()) {
            file.Write(dump.data(), dump.size());
        }
        file.Close();
        crashDumpLogs.Notice("Wrote crash dump to %s", path);
    } catch (const std::system_error& error) {
        crashDumpLogs.Warn("Error while writing crash dump: %s", error.what());
    }
}

} // namespace

CommonVMServices::CommonVMServices(std::string name, int fileOwner, VMBase& vm, uint32_t commandFlags)
    : name(std::move(name)), fileOwner(fileOwner), vm(vm), commandProxy(std::make_unique<ProxyCmd>(vm, commandFlags))
{
}

CommonVMServices::~CommonVMServices()
{
    // A host is a static object, and the tables may be gone before it.
    if (Sys::processTerminating) {
        for (std::unique_ptr<ProxyCvar>& proxy : cvarProxies) {
            static_cast<void>(proxy.release());
        }
        return;
    }

    FS_CloseAllForOwner(fileOwner);
    RemoveAllCommands();
    while (!cvarProxies.empty()) {
        cvarProxies.pop_back();
    }
}

void CommonVMServices::Syscall(int major, int minor, Util::Reader reader, IPC::Channel& channel)
{
    switch (major) {
    case MAJOR_LEGACY:
        return HandleCommonLegacySyscall(minor, reader, channel);
    case MAJOR_MISC:
        return HandleMiscSyscall(minor, reader, channel);
    case MAJOR_COMMAND:
        return HandleCommandSyscall(minor, reader, channel);
    case MAJOR_CVAR:
        return HandleCvarSyscall(minor, reader, channel);
    case MAJOR_LOG:
        return HandleLogSyscall(minor, reader, channel);
    case MAJOR_FILE_SYSTEM:
        return FS::HandleFileSystemSyscall(minor, reader, channel, name);
    default:
        Sys::Drop("Unhandled common engine syscall major number %i", major);
    }
}

void CommonVMServices::HandleMiscSyscall(int minor, Util::Reader& reader, IPC::Channel& channel)
{
    switch (minor) {
    case MISC_CREATE_SHARED_MEMORY:
        return IPC::HandleMsg<CreateSharedMemoryMsg>(channel, reader, [](uint32_t size, IPC::SharedMemory& region) {
            region = IPC::SharedMemory::Create(size);
        });
    case MISC_CRASH_DUMP:
        return IPC::HandleMsg<CrashDumpMsg>(channel, reader, std::bind_front(WriteCrashDump, name));
    default:
        return; // unlike the other majors, this one ignores what it does not know
    }
}

void CommonVMServices::HandleLogSyscall(int minor, Util::Reader& reader, IPC::Channel& channel)
{
    if (minor != LOG_DISPATCH) {
        Sys::Drop("Bad log syscall number '%d' for VM '%s'", minor, name);
    }
    // Unlike the rest of the module's choices of what it logs, the amount has a bound within one call.
    IPC::HandleMsg<DispatchLogMsg>(channel, reader, [this](std::string text, int targets) {
        if (vm.Allowance().TakeLogLine(text.size())) {
            Log::Dispatch({std::move(text)}, targets & Log::TO_ALL);
        }
    });
}

} // namespace VM
