// Opening an archive costs more than reading a small file from it, so the one read last stays open. Main thread only.
#pragma once

#include "filesystem/zip/archive.h"

namespace FS {

// Valid until the next call of either function.
ZipArchive& OpenRecentArchive(int fd);

// Must be called before its descriptor is closed, and after an operation on it has failed.
void ForgetRecentArchive();

} // namespace FS
