// Completion of file names for console commands.

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace FS {

// Pairs of a candidate and an empty description, unsorted, as a command's Complete returns them.
using Completions = std::vector<std::pair<std::string, std::string>>;

// Both functions offer the names below root that begin with prefix and have the extension (any when it is empty).

namespace HomePath {
Completions CompleteFilename(std::string_view prefix, std::string_view root, std::string_view extension,
                             bool allowSubdirs, bool stripExtension);
}

namespace PakPath {
// A sub-directory is offered once for each matching file below it.
Completions CompleteFilename(std::string_view prefix, std::string_view root, std::string_view extension,
                             bool allowSubdirs, bool stripExtension);
} // namespace PakPath

} // namespace FS
