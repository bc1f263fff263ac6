// Keeps the archive that was read last.
#include "filesystem/zip/recent_archive.h"

#include <utility>

namespace FS {
namespace {

// Without a destructor, because packages are still unloaded while static objects are destroyed.
ZipArchive* recent = nullptr;
int recentFd = -1;

} // namespace

ZipArchive& OpenRecentArchive(int fd)
{
    if (!recent || recentFd != fd) {
        ForgetRecentArchive();
        recent = new ZipArchive(fd);
        recentFd = fd;
    }
    return *recent;
}

void ForgetRecentArchive()
{
    delete std::exchange(recent, nullptr);
}

} // namespace FS
