// The instance lock and the socket for forwarded commands.
#include "sys/single_instance.h"

#include "core/command/command.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/scope_guard.h"
#include "filesystem/home_path.h"
#include "filesystem/path.h"
#include "filesystem/roots.h"
#include "network/digest.h"
#include "platform/platform.h"
#include "sys/descriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace Sys {
namespace {

// Keeps one engine per home path by means of a lock file and a Unix socket whose location is
// derived from that path. A start first tries to connect to the socket: a connection carries its
// commands to the running engine and yields an exit status, while no connection yields nullopt.
// BecomeRunningInstance then takes the lock before it touches the socket, and hands the listening
// socket to a detached thread that buffers what arrives as player commands. ReleaseRunningInstance
// undoes this only in a process that got the lock.
constexpr std::string_view LOCK_FILE = "lock";
constexpr int LISTEN_BACKLOG = 128;
// Serves both as a umask and as the bits that must be absent: a directory of mode 0700 passes the
// test against 0077, one of mode 0750 leaves 0050 and is refused.
constexpr mode_t GROUP_AND_OTHERS = S_IRWXG | S_IRWXO;

// Kept for the life of the process, since closing the handle would give up the flock.
FS::File lockFile;
bool haveSingletonLock = false;

std::string SocketDirectory()
{
    return "/tmp/.vostrel-" + Com_MD5Text(FS::homePath);
}

std::string SingletonSocketPath()
{
    return SocketDirectory() + "/socket";
}

// Calls `connect` or `bind` with the socket's address.
bool ApplyAddress(int (*call)(int, const sockaddr*, socklen_t), int socket)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The copy writes no terminator; the zeroed structure and the one byte held back supply it.
    SingletonSocketPath().copy(address.sun_path, sizeof(address.sun_path) - 1);
    return call(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

// The name is predictable, so another user could have made the directory to collect or inject commands.
// Returns whether it exists.
bool CheckSocketDirectory()
{
    struct stat status;
    // Unlike stat, lstat does not follow a symbolic link, so a link to a suitable directory is
    // refused too.
    if (lstat(SocketDirectory().c_str(), &status) != 0) {
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & GROUP_AND_OTHERS)) {
        Error("Could not bind singleton socket: %s", SocketDirectory() + " is not a private directory of this user");
    }
    return true;
}

// The socket goes first because rmdir removes only an empty directory. Failures are ignored, so
// either may already be absent.
void RemoveSocket()
{
    unlink(SingletonSocketPath().c_str());
    rmdir(SocketDirectory().c_str());
}

void AcquireLock()
{
    std::error_code err;
    const mode_t previousMask = umask(GROUP_AND_OTHERS);
    lockFile = FS::HomePath::OpenMode(LOCK_FILE, FS::openMode_t::MODE_WRITE, err);
    umask(previousMask);
    // With LOCK_NB a lock held elsewhere is an immediate error instead of a wait for the other
    // engine to exit.
    if (!err && flock(fileno(lockFile.GetHandle()), LOCK_EX | LOCK_NB) != 0) {
        FS::SetErrorCodeSystem(err);
    }
    if (err) {
        Error("Could not acquire singleton lock: %s\nIf you are sure no other instance is running, delete %s",
              err.message(), FS::Path::Build(FS::homePath, LOCK_FILE));
    }
    haveSingletonLock = true;
}

int CreateListeningSocket()
{
    const int singletonSocket = Platform::OpenSocket(AF_UNIX, SOCK_STREAM, 0);
    if (singletonSocket < 0) {
        Error("Could not create singleton socket: %s", std::strerror(errno));
    }
    fchmod(singletonSocket, S_IRUSR | S_IWUSR);
    // The result is not tested because the directory may already exist; the check that follows
    // decides whether it will do, and must come before bind.
    mkdir(SocketDirectory().c_str(), S_IRWXU);
    if (!CheckSocketDirectory() || !ApplyAddress(bind, singletonSocket)) {
        Error("Could not bind singleton socket: %s", std::strerror(errno));
    }
    if (listen(singletonSocket, LISTEN_BACKLOG) != 0) {
        Error("Could not listen on singleton socket: %s", std::strerror(errno));
    }
    return singletonSocket;
}

// The end of the stream ends the message.
void ReceiveCommands(int connection)
{
    std::string text;
    char chunk[4096];
    for (ssize_t count; (count = read(connection, chunk, sizeof(chunk))) != 0;) {
        if (count > 0) {
            text.append(chunk, count);
        } else if (errno != EINTR) {
            Log::Warn("Singleton socket read() failed: %s", std::strerror(errno));
            // Text received before a failed read is discarded, so half a message is never run.
            return;
        }
    }
    Cmd::BufferPlayerCommands(text, false, Cmd::PlayerOrigin::FORWARDED);
}

void ReadSingletonSocket(int singletonSocket)
{
    // Connections are served one at a time, each read to its end before the next accept. An
    // interrupted accept is retried; any other failure ends the service.
    for (int connection; (connection = accept(singletonSocket, nullptr, nullptr)) >= 0 || errno == EINTR;) {
        if (connection >= 0) {
            fcntl(connection, F_SETFD, FD_CLOEXEC);
            ReceiveCommands(connection);
            close(connection);
        }
    }
    Log::Warn("Singleton socket accept() failed: %s", std::strerror(errno));
    close(singletonSocket);
}

} // namespace

std::optional<int> ForwardToRunningInstance(std::string_view commands)
{
    if (!CheckSocketDirectory()) {
        return std::nullopt;
    }
    const int connection = Platform::OpenSocket(AF_UNIX, SOCK_STREAM, 0);
    if (connection < 0) {
        Error("Could not create socket: %s", std::strerror(errno));
    }
    const Util::ScopeGuard closeConnection([connection] { close(connection); });
    if (!ApplyAddress(connect, connection)) {
        // ENOENT merely means that no socket is there. Other failures, such as a refused
        // connection to a socket file left without a listener, are logged, but also let this start
        // carry on.
        if (errno != ENOENT) {
            Log::Warn("Could not connect to existing instance: %s", std::strerror(errno));
        }
        return std::nullopt;
    }

    Log::Notice("Existing instance found");
    Log::Notice(commands.empty() ? "No commands given, exiting..." : "Forwarding commands to existing instance");
    // The guard closes the connection on return, which is the end of stream the receiver waits
    // for. Success means the text was written, not that the commands have run.
    if (const std::error_code err = WriteAll(connection, commands)) {
        Log::Warn("Could not send commands through socket: %s", err.message());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

void BecomeRunningInstance()
{
    AcquireLock();
    // Holding the lock shows that a socket still present is a leftover, and bind would fail on an
    // existing path.
    if (CheckSocketDirectory()) {
        RemoveSocket();
    }
    const int singletonSocket = CreateListeningSocket();
    try {
        std::thread(ReadSingletonSocket, singletonSocket).detach();
    } catch (const std::system_error& error) {
        Error("Could not create singleton socket thread: %s", error.what());
    }
}

void ReleaseRunningInstance()
{
    if (std::exchange(haveSingletonLock, false)) {
        RemoveSocket();
        std::error_code ignored;
        FS::HomePath::DeleteFile(LOCK_FILE, ignored);
    }
}

} // namespace Sys
