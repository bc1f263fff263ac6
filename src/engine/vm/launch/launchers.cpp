// Finds a module's files and builds the command line that runs them.
#include "vm/launch/launchers.h"

#include "core/error.h"
#include "core/log/log.h"
#include "filesystem/free_space.h"
#include "filesystem/home_path.h"
#include "filesystem/pak_path.h"
#include "filesystem/path.h"
#include "filesystem/roots.h"

#include <optional>

namespace VM {
namespace {

// The descriptor on which a sandboxed module finds its socket.
constexpr int SANDBOX_SOCKET = 100;

std::string InLibPath(std::string_view fileName)
{
    return FS::Path::Build(FS::libPath, fileName);
}

// The size of what the home path holds under the name, if anything.
std::optional<uint64_t> HomeFileSize(const std::string& fileName)
{
    std::error_code error;
    const FS::File file = FS::HomePath::OpenMode(fileName, FS::openMode_t::MODE_READ, error);
    const int64_t size = error ? 0 : file.Length(error);
    return error ? std::nullopt : std::optional<uint64_t>(size);
}

// Unlike a copy that truncates the home path's file and then learns what it writes, this one takes the module's size
// from the archive and refuses it, past its bound or the disk's reserve, before that file is touched: a package's
// module inflating to hundreds of MB would otherwise fill the disk, settings and start-up guard included. So a
// module that no package holds leaves no empty file behind either.
void CheckModuleCopy(const std::string& fileName, const FS::LoadedPakInfo& pak)
{
    const uint64_t size = FS::PakPath::FileSize(fileName);
    if (size > MAX_MODULE_SIZE) {
        Sys::Drop("VM: Failed to extract VM module %s from %s: it takes %d bytes, more than the %d that a module may "
                  "take",
                  fileName, pak.path, size, MAX_MODULE_SIZE);
    }
    // Only what the copy adds to the file it overwrites counts, and a module may go into the reserve down to its
    // essential part, so a start whose module is in place already, or that a package's writes left at the reserve,
    // still gets in.
    if (!FS::FreeSpace::AllowsReplacing(FS::bulk_t::MODULE_COPY, fileName, size, HomeFileSize(fileName))) {
        Sys::Drop("VM: Failed to extract VM module %s from %s: the home path's file system keeps its room for the "
                  "settings and the start-up guard",
                  fileName, pak.path);
    }
}

// The loader needs a file of its own to open. Returns its path.
std::string ExtractModule(const std::string& fileName)
{
    try {
        const FS::LoadedPakInfo* pak = FS::PakPath::LocateFile(fileName);
        if (!pak) {
            throw std::system_error(FS::filesystem_error::no_such_file);
        }
        CheckModuleCopy(fileName, *pak);
        FS::File file = FS::HomePath::OpenMode(fileName, FS::openMode_t::MODE_WRITE);
        Log::Notice("Extracting VM module %s from %s...\n", fileName, pak->path);
        FS::PakPath::CopyFile(fileName, file);
        file.Close();
    } catch (const std::system_error& error) {
        Sys::Drop("VM: Failed to extract VM module %s: %s", fileName, error.what());
    }
    return FS::Path::Build(FS::homePath, fileName);
}

void WarnIfMissing(std::string_view format, const std::string& path)
{
    if (!FS::RawPath::FileExists(path)) {
        Log::Warn(format, path);
    }
}

void LogLoaderArguments(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) {
        text += " " + argument;
    }
    Log::Notice("Using loader args: %s", text);
}

} // namespace

FS::File OpenLogFile(const std::string& name)
{
    std::error_code error;
    FS::File file = FS::HomePath::OpenMode(name, FS::openMode_t::MODE_WRITE, error);
    if (error) {
        Log::Warn("Couldn't open %s: %s", name, error.message());
    }
    return file;
}

int CreateSandboxedVM(IPC::Socket moduleEnd, const std::string& name, const SandboxOptions& options)
{
    const std::string fileName = name + "-x86_64.nexe";
    const std::string modulePath = options.fromPackages ? ExtractModule(fileName) : InLibPath(fileName);
    const std::string loaderPath = InLibPath("nacl_loader");
    const std::string runtimePath = InLibPath("irt_core-x86_64.nexe");
    WarnIfMissing("VM module file not found: %s", modulePath);
    WarnIfMissing("NaCl loader not found: %s", loaderPath);
    WarnIfMissing("NaCl integrated runtime not found: %s", runtimePath);

    std::vector<std::string> arguments{loaderPath};
    if (options.debug) {
        arguments.emplace_back("-g");
    }
    FS::File loaderLog;
    if (options.loaderVerbosity > 0) {
        arguments.push_back("-" + std::string(options.loaderVerbosity, 'v'));
        // Without it, the loader's messages and the module's errors go where the engine's do.
        if (const std::string logName = name + ".nacl_loader.log";
            FS::FreeSpace::AllowsFile(FS::bulk_t::LOADER_LOG, logName, MAX_ERROR_LOG_SIZE)) {
            loaderLog = OpenLogFile(logName);
        }
    }
    const std::string socketMapping = Str::Format("%d:%d", SANDBOX_SOCKET, moduleEnd.GetHandle());
    arguments.insert(arguments.end(),
                     {"-B", runtimePath, "-e", "-i", socketMapping, "--", modulePath, std::to_string(SANDBOX_SOCKET)});

    Log::Notice("Loading VM module %s...", fileName);
    if (options.loaderVerbosity > 0) {
        LogLoaderArguments(arguments);
    }
    return InternalLoadModule(std::move(moduleEnd), arguments, loaderLog);
}

int CreateNativeVM(IPC::Socket moduleEnd, const std::string& name, bool debug)
{
    const std::string path = InLibPath(name + "-native-exe");
    std::vector<std::string> arguments;
    if (debug) {
        arguments = {"/usr/bin/gdbserver", Str::Format("localhost:%d", DEBUG_PORT)};
    }
    arguments.insert(arguments.end(), {path, std::to_string(moduleEnd.GetHandle())});

    Log::Notice("Loading VM module %s...", path);
    return InternalLoadModule(std::move(moduleEnd), arguments, FS::File());
}

} // namespace VM
