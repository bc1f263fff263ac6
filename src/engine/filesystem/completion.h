// Completion of file names for console commands.

#pragma once

#include "core/command/completion.h"

namespace FS {

// Both functions offer the names below root that begin with prefix and have the extension (any when it is empty).

namespace HomePath {
Cmd::CompletionResult CompleteFilename(std::string_view prefix, std::string_view root, std::string_view extension,
                                       bool allowSubdirs, bool stripExtension);
}

namespace PakPath {
// A sub-directory is offered once for each matching file below it.
Cmd::CompletionResult CompleteFilename(std::string_view prefix, std::string_view root, std::string_view extension,
                                       bool allowSubdirs, bool stripExtension);
} // namespace PakPath

} // namespace FS
