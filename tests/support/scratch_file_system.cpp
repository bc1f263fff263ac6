// A virtual file system for one test.

#include "support/scratch_file_system.h"

#include "filesystem/pak_path.h"
#include "filesystem/raw_path.h"
#include "filesystem/roots.h"

#include <minizip/zip.h>
#include <stdexcept>
#include <sys/stat.h>

namespace Support {
namespace {

// Points the engine's global package paths at a scratch home directory and fills it with packages
// made from lists of files. AddPak writes a plain directory or, through WriteZip, an archive, and
// then refreshes the list of known packages, in which LoadPak looks up the new one. As the paths
// are global, two of these objects at once would disturb each other.
void WriteZip(const std::string& path, const std::vector<PakFile>& files)
{
    constexpr int UNIX_MODE_SHIFT = 16;

    FS::RawPath::CreatePathTo(path);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    bool written = true;
    for (const PakFile& file : files) {
        zip_fileinfo info{};
        // The upper 16 bits hold the Unix file mode, whose type bits mark a symbolic link; the
        // entry's content is then the link's target.
        info.external_fa = static_cast<uLong>(file.isSymlink ? S_IFLNK : S_IFREG) << UNIX_MODE_SHIFT;
        // After the first failure the remaining entries are skipped.
        written = written &&
                  zipOpenNewFileInZip(zip, file.path.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_BEST_SPEED) == ZIP_OK &&
                  zipWriteInFileInZip(zip, file.content.data(), file.content.size()) == ZIP_OK &&
                  zipCloseFileInZip(zip) == ZIP_OK;
    }
    // Closing comes first in the condition, so that the archive is released even when an entry
    // failed.
    if (zipClose(zip, nullptr) != ZIP_OK || !written) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace

ScratchFileSystem::ScratchFileSystem()
{
    FS::homePath = home.Path();
    FS::libPath = HALVANE_BIN_DIR;
    FS::pakPaths = {home.Path("pkg")};
    FS::PakPath::ClearPaks();
}

ScratchFileSystem::~ScratchFileSystem()
{
    FS::pakPaths.clear();
    FS::PakPath::ClearPaks();
}

std::string ScratchFileSystem::AddPak(std::string_view fileName, const std::vector<PakFile>& files) const
{
    const std::string relative = "pkg/" + std::string(fileName);
    // A trailing slash asks for an unpacked package, whose files are written one by one.
    if (fileName.ends_with('/')) {
        FS::RawPath::CreatePathTo(home.Path(relative));
        for (const PakFile& file : files) {
            home.Write(relative + file.path, file.content);
        }
    } else {
        WriteZip(home.Path(relative), files);
    }
    FS::RefreshPaks();
    return home.Path(relative);
}

void ScratchFileSystem::LoadPak(std::string_view name, const std::vector<PakFile>& files) const
{
    AddPak(FS::MakePakName(name, "1"), files);
    const FS::PakInfo* pak = FS::FindPak(name, "1");
    if (!pak) {
        throw std::invalid_argument("not a package name: " + std::string(name));
    }
    FS::PakPath::InternalLoadPak(*pak, std::nullopt, "");
}

void ScratchFileSystem::AddBuiltPaks() const
{
    // Goes in front, so that the scratch directory stays last in the list.
    FS::pakPaths.insert(FS::pakPaths.begin(), HALVANE_BIN_DIR "/pkg");
    FS::RefreshPaks();
}

} // namespace Support
