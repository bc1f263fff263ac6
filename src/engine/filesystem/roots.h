// The roots of all file access. They are set once during start-up, before other threads read them.

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace FS {

// All three are canonical absolute paths.
extern std::string homePath;              // writable: configuration, logs, caches, downloads
extern std::string libPath;               // executables, libraries, the sandbox loader
extern std::vector<std::string> pakPaths; // where packages are looked for, in order
// The home path's "pkg", where downloads go, when it is a search path of its own; empty otherwise.
extern std::string downloadedPakPath;

// The directory of the running executable, which is the default lib path; empty when unknown.
std::string DefaultBasePath();

// Empty when HOME is not set.
std::string DefaultHomePath();

std::optional<std::string> GetRealPath(const std::string& path, std::string& errorText);

// Creates the home path, sets the roots and finds the packages. The search paths are "pkg" beside the executable,
// extraPakPaths, and "pkg" in the home path. A home or lib path that cannot be used is a fatal error.
void Initialize(const std::string& home, const std::string& lib, const std::vector<std::string>& extraPakPaths);

} // namespace FS
