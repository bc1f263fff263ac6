// Finds a module's files and builds the command line that runs them.
#include "vm/launch/launchers.h"

#include "core/error.h"
#include "core/log/log.h"
#include "filesystem/free_space.h"
#include "filesystem/home_path.h"
#include "filesystem/pak_path.h"
#include "filesystem/path.h"
#include "filesystem/roots.h"

namespace VM {
namespace {

// The descriptor on which a sandboxed module finds its socket.
constexpr int SANDBOX_SOCKET = 100;

std::string InLibPath(std::string_view fileName)
{
    return FS::Path::Build(FS::libPath, fileName);
}

// The loader needs a file of its own to open. Returns its path.
std::string ExtractModule(const std::string& fileName)
{
    try {
        FS::File file = FS::HomePath::OpenMode(fileName, FS::openMode_t::MODE_WRITE);
        if (const FS::LoadedPakInfo* pak = FS::PakPath::LocateFile(fileName)) {
            Log::Notice("Extracting VM module %s from %s...\n", fileName, pak->path);
        }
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
