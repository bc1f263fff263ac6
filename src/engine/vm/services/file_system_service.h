// The file system as game modules see it.
#pragma once

#include "vm/ipc/channel.h"

#include <string_view>

namespace FS {

// Serves one request of major 6 (vm/messages/file_system.h). A failure of the file system is part of the reply; only a
// malformed request drops.
void HandleFileSystemSyscall(int minor, Util::Reader& reader, IPC::Channel& channel, std::string_view vmName);

} // namespace FS
