// Which packages are downloaded: those that the home path's "pkg" holds, where downloads go.
//
// The program's own packages, beside the executable, and those of a "-pakpath", which the player names, are not. A
// package that the player copied into the home path's "pkg" by hand cannot be told from a downloaded one, and counts as
// downloaded: what it changes in the player's settings and bindings is recorded, and put back when it is deleted.
#pragma once

#include "core/command/command.h"

#include <string_view>

namespace FS {

// `pakPath` is a package's full path, as the list of available packages has it.
bool IsDownloadedPak(std::string_view pakPath);

// The package's source, by its full path as the start-up guard names it; none for a package that is not downloaded.
Cmd::PackageSource DownloadedPakSource(std::string_view pakPath);

} // namespace FS
