// Symbolic links stored in zip packages. A link can only reach entries of its own archive.

#pragma once

#include "filesystem/zip/archive.h"

namespace FS {

// The offset of the entry that holds the content of the entry `path` at `offset`: that entry itself unless it is a
// link. Follows as many links as "fs_maxSymlinkDepth" allows; throws std::system_error when they lead nowhere.
int64_t FollowLinks(ZipArchive& archive, std::string_view path, int64_t offset);

} // namespace FS
