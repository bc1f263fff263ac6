// The operations of RawPath on paths relative to the home path. A path that is not valid (see Path::IsValid) gives
// filesystem_error::invalid_filename and never reaches the disk.

#pragma once

#include "filesystem/raw_path.h"

namespace FS::HomePath {

File OpenMode(std::string_view path, openMode_t mode, std::error_code& err = throw_err);
File CreateExclusive(std::string_view path, std::error_code& err = throw_err);
bool FileExists(std::string_view path);
std::time_t FileTimestamp(std::string_view path, std::error_code& err = throw_err);
void MoveFile(std::string_view dest, std::string_view src, std::error_code& err = throw_err);
void DeleteFile(std::string_view path, std::error_code& err = throw_err);

// An empty dir is the home path itself.
RawPath::DirectoryRange ListFiles(std::string_view dir, std::error_code& err = throw_err);
RawPath::RecursiveDirectoryRange ListFilesRecursive(std::string_view dir, std::error_code& err = throw_err);

} // namespace FS::HomePath
