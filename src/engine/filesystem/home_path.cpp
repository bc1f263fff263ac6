// Operations on paths relative to the home path.

#include "filesystem/home_path.h"

#include "filesystem/path.h"
#include "filesystem/roots.h"

namespace FS::HomePath {
namespace {

// Each operation checks its relative path, joins it to homePath and hands it to the RawPath
// function of the same name, which does the work and reports through the same err. Accept writes
// err only for a rejected path, so on success its value is whatever RawPath leaves there.
// FileExists has no err and answers false for a rejected path.
bool Accept(bool valid, std::error_code& err)
{
    if (!valid) {
        SetErrorCodeFilesystem(err, filesystem_error::invalid_filename);
    }
    return valid;
}

std::string HostPath(std::string_view path)
{
    return Path::Build(homePath, path);
}

} // namespace

File OpenMode(std::string_view path, openMode_t mode, std::error_code& err)
{
    return Accept(Path::IsValid(path), err) ? RawPath::OpenMode(HostPath(path), mode, err) : File();
}

File CreateExclusive(std::string_view path, std::error_code& err)
{
    return Accept(Path::IsValid(path), err) ? RawPath::CreateExclusive(HostPath(path), err) : File();
}

bool FileExists(std::string_view path)
{
    return Path::IsValid(path) && RawPath::FileExists(HostPath(path));
}

// A rejected path gives 0, which is also a possible time, so a caller that passes its own err must
// look at that rather than at the result.
std::time_t FileTimestamp(std::string_view path, std::error_code& err)
{
    return Accept(Path::IsValid(path), err) ? RawPath::FileTimestamp(HostPath(path), err) : 0;
}

void MoveFile(std::string_view dest, std::string_view src, std::error_code& err)
{
    // Both paths are checked before either is used, so one bad name leaves both files as they
    // were.
    if (Accept(Path::IsValid(dest) && Path::IsValid(src), err)) {
        RawPath::MoveFile(HostPath(dest), HostPath(src), err);
    }
}

void DeleteFile(std::string_view path, std::error_code& err)
{
    if (Accept(Path::IsValid(path), err)) {
        RawPath::DeleteFile(HostPath(path), err);
    }
}

RawPath::DirectoryRange ListFiles(std::string_view dir, std::error_code& err)
{
    // Listings use the directory check because an empty path is allowed here, standing for the
    // home path itself.
    if (!Accept(Path::IsValidDirectory(dir), err)) {
        return {};
    }
    return RawPath::ListFiles(HostPath(dir), err);
}

RawPath::RecursiveDirectoryRange ListFilesRecursive(std::string_view dir, std::error_code& err)
{
    if (!Accept(Path::IsValidDirectory(dir), err)) {
        return {};
    }
    return RawPath::ListFilesRecursive(HostPath(dir), err);
}

} // namespace FS::HomePath
