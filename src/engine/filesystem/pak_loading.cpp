// Loading a package into the namespace: indexing its files, verifying its checksum and loading its dependencies.

#include "filesystem/log.h"
#include "filesystem/pak_path.h"
#include "filesystem/path.h"
#include "filesystem/raw_path.h"
#include "filesystem/zip/recent_archive.h"

#include <unistd.h>
#include <zlib.h>

namespace FS::PakPath {

std::vector<LoadedPakInfo> loadedPaks;
FileMap fileMap;

namespace {

constexpr std::string_view DEPS_FILE = "DEPS";

// Sets a link apart from a file that holds the same bytes.
constexpr uint32_t SYMLINK_CRC_BIT = 1u << 31;

// Where a package's dependency file is, as in FileLocation; absent when it has none.
using DepsOffset = std::optional<int64_t>;

// Takes back the packages from that index on. No earlier package had their paths, so nothing is left uncovered.
void UnloadFrom(size_t firstIndex)
{
    ForgetRecentArchive();
    std::erase_if(fileMap, [firstIndex](const auto& file) { return file.second.pakIndex >= firstIndex; });
    for (; loadedPaks.size() > firstIndex; loadedPaks.pop_back()) {
        if (loadedPaks.back().fd != -1) {
            close(loadedPaks.back().fd);
        }
    }
}

struct LoadedPaksGuard {
    ~LoadedPaksGuard() { UnloadFrom(0); }
} loadedPaksGuard;

const LoadedPakInfo* FindLoaded(const PakInfo& pak, std::string_view pathPrefix)
{
    for (const LoadedPakInfo& loaded : loadedPaks) {
        if (loaded.path == pak.path && pathPrefix.starts_with(loaded.pathPrefix)) {
            return &loaded;
        }
    }
    return nullptr;
}

bool MeetsChecksum(const LoadedPakInfo& pak, std::optional<uint32_t> checksum)
{
    return pak.IsLegacy() || !checksum || pak.realChecksum == checksum;
}

void LogLoading(const PakInfo& pak)
{
    if (pak.type == pakType_t::PAK_ZIP) {
        fsLogs.Notice(pak.IsLegacy() ? "Loading legacy pak '%s'..." : "Loading pak '%s'...", pak.path);
    } else {
        fsLogs.Notice(pak.IsLegacy() ? "Loading legacy pakdir '%s'..." : "Loading pakdir '%s'...", pak.path);
    }
}

// Gives the path to the package being loaded, unless an earlier one has it.
void IndexFile(std::string_view path, int64_t offset)
{
    fileMap.try_emplace(std::string(path), FileLocation{static_cast<uint32_t>(loadedPaks.size() - 1), offset});
}

DepsOffset IndexDirectory(const LoadedPakInfo& pak)
{
    DepsOffset deps;
    for (const std::string& path : RawPath::ListFilesRecursive(pak.path)) {
        if (path == DEPS_FILE) {
            deps = 0;
        } else if (!path.ends_with('/') && path.starts_with(pak.pathPrefix)) {
            IndexFile(path, 0);
        }
    }
    return deps;
}

// Peers compare this value, so it covers only the stored CRCs, little-endian and in directory order.
uint32_t AddToChecksum(uint32_t checksum, const ZipEntry& entry)
{
    const uint32_t crc = entry.isSymlink ? entry.crc ^ SYMLINK_CRC_BIT : entry.crc;
    const Bytef bytes[] = {Bytef(crc), Bytef(crc >> 8), Bytef(crc >> 16), Bytef(crc >> 24)};
    return crc32(checksum, bytes, sizeof(bytes));
}

bool TakesEntry(const LoadedPakInfo& pak, std::string_view name)
{
    if ((!name.starts_with(pak.pathPrefix) && name != DEPS_FILE) || name.ends_with('/')) {
        return false;
    }
    if (!Path::IsValid(name)) {
        fsLogs.Warn("Invalid filename '%s' in pak '%s'", name, pak.path);
        return false;
    }
    return true;
}

DepsOffset IndexZip(LoadedPakInfo& pak)
{
    pak.fd = OpenDescriptor(pak.path, openMode_t::MODE_READ);
    ReportHostCall(throw_err, pak.fd != -1);

    DepsOffset deps;
    uint32_t checksum = 0;
    ZipArchive(pak.fd).ForEachEntry([&](const ZipEntry& entry) {
        if (!TakesEntry(pak, entry.name)) {
            return true;
        }
        if (!pak.IsLegacy()) {
            checksum = AddToChecksum(checksum, entry);
        }
        if (!pak.IsLegacy() && entry.name == DEPS_FILE) {
            deps = entry.offset;
        } else {
            IndexFile(entry.name, entry.offset);
        }
        return true;
    });

    pak.realChecksum = checksum;
    pak.timestamp = RawPath::FileTimestamp(pak.path);
    return deps;
}

std::string ReadDeps(const LoadedPakInfo& pak, int64_t offset)
{
    if (pak.type == pakType_t::PAK_DIR) {
        return RawPath::OpenRead(Path::Build(pak.path, DEPS_FILE)).ReadAll();
    }
    return ZipArchive(pak.fd).Read(offset);
}

// Removes the next word from the line and returns it; empty when none is left.
std::string_view TakeWord(std::string_view& line)
{
    constexpr std::string_view BLANKS = " \t\r";
    line.remove_prefix(std::min(line.find_first_not_of(BLANKS), line.size()));
    const std::string_view word = line.substr(0, line.find_first_of(BLANKS));
    line.remove_prefix(word.size());
    return word;
}

// An empty version asks for the highest.
const PakInfo& FindDependency(std::string_view name, std::string_view version, std::string_view requiredBy)
{
    if (const PakInfo* pak = version.empty() ? FindPak(name) : FindPak(name, version)) {
        return *pak;
    }
    if (version.empty()) {
        fsLogs.Warn("Could not find pak '%s' required by '%s'", name, requiredBy);
    } else {
        fsLogs.Warn("Could not find pak '%s' with version '%s' required by '%s'", name, version, requiredBy);
    }
    throw std::system_error(filesystem_error::missing_dependency);
}

// One load takes in at most this many packages, itself and all it depends on. Each zip holds a descriptor while it
// is loaded and peers are sent the list of loaded packages; our packages depend on none, and a real set is a base
// package with a few packages of shared content. This is far past that and a quarter of the smallest usual limit of
// descriptors, macOS's 256 (Linux's is 1024), which leaves the rest to the other loads (extra packages, maps), the
// sockets, sound and logs of the engine.
constexpr size_t MAX_PAKS_PER_LOAD = 64;

// A package's dependency file, walked one line at a time as its dependencies are loaded.
struct DepsFile {
    std::string pakPath; // for messages
    std::string text;
    size_t position = 0;
    int lineNumber = 0;

    // Lines end with '\n'; the text after the last one is a line when it is not empty.
    bool NextLine(std::string_view& line)
    {
        if (position >= text.size()) {
            return false;
        }
        const size_t end = std::min(text.find('\n', position), text.size());
        line = std::string_view(text).substr(position, end - position);
        position = end + 1;
        lineNumber++;
        return true;
    }
};

// The record is appended first: that ends cycles, and lets a package override what it depends on. Returns the
// dependency file when the package's dependencies are to be loaded.
std::optional<DepsFile> Load(LoadedPakInfo record, std::optional<uint32_t> expectedChecksum)
{
    LogLoading(record);
    LoadedPakInfo& pak = loadedPaks.emplace_back(std::move(record));
    const DepsOffset deps = pak.type == pakType_t::PAK_DIR ? IndexDirectory(pak) : IndexZip(pak);

    if (!MeetsChecksum(pak, expectedChecksum)) {
        throw std::system_error(filesystem_error::wrong_pak_checksum);
    }
    if (!MeetsChecksum(pak, pak.checksum)) {
        fsLogs.Warn("Pak checksum doesn't match filename: %s", pak.path);
    }

    // Whoever expects a checksum has a complete list of packages and loads each itself.
    if (!deps || pak.IsLegacy() || expectedChecksum) {
        return std::nullopt;
    }
    return DepsFile{pak.path, ReadDeps(pak, *deps)};
}

LoadedPakInfo NewRecord(const PakInfo& pak, std::string_view pathPrefix)
{
    LoadedPakInfo record;
    static_cast<PakInfo&>(record) = pak;
    record.pathPrefix = pathPrefix;
    return record;
}

// Depth first, each package's own files before its dependencies and these in the order of its dependency file, as
// peers that compare the lists of loaded packages expect. The files being walked are kept here rather than on the
// call stack, which a long chain of packages would overflow.
void LoadWithDependencies(LoadedPakInfo record, std::optional<uint32_t> expectedChecksum)
{
    const size_t firstIndex = loadedPaks.size();
    const std::string topPath = record.path;
    std::vector<DepsFile> walking; // the innermost last
    if (std::optional<DepsFile> deps = Load(std::move(record), expectedChecksum)) {
        walking.push_back(std::move(*deps));
    }

    while (!walking.empty()) {
        DepsFile& deps = walking.back();
        std::string_view line;
        if (!deps.NextLine(line)) {
            walking.pop_back();
            continue;
        }
        const std::string_view name = TakeWord(line);
        const std::string_view version = TakeWord(line);
        if (!TakeWord(line).empty()) {
            fsLogs.Warn("Invalid dependency specification on line %d in %s", deps.lineNumber,
                        Path::Build(deps.pakPath, DEPS_FILE));
            continue;
        }
        if (name.empty()) {
            continue;
        }
        const PakInfo& dependency = FindDependency(name, version, deps.pakPath);
        if (FindLoaded(dependency, "")) {
            continue;
        }
        if (loadedPaks.size() - firstIndex >= MAX_PAKS_PER_LOAD) {
            fsLogs.Warn("Pak '%s' needs more than %d packages with its dependencies; refusing '%s' required by '%s'",
                        topPath, MAX_PAKS_PER_LOAD, dependency.path, deps.pakPath);
            throw std::system_error(pak_dependency_error::too_many_dependencies);
        }
        // The walk goes on with the new file, if any; what `deps` refers to may move.
        if (std::optional<DepsFile> next = Load(NewRecord(dependency, ""), std::nullopt)) {
            walking.push_back(std::move(*next));
        }
    }
}

} // namespace

void InternalLoadPak(const PakInfo& pak, std::optional<uint32_t> expectedChecksum, std::string_view pathPrefix,
                     std::error_code& err)
{
    if (const LoadedPakInfo* loaded = FindLoaded(pak, pathPrefix)) {
        if (!MeetsChecksum(*loaded, expectedChecksum)) {
            SetErrorCodeFilesystem(err, filesystem_error::wrong_pak_checksum);
        }
        return;
    }

    const size_t loadedBefore = loadedPaks.size();
    try {
        LoadWithDependencies(NewRecord(pak, pathPrefix), expectedChecksum);
        ClearErrorCode(err);
    } catch (const std::system_error& error) {
        UnloadFrom(loadedBefore);
        SetErrorCode(err, error.code());
    }
}

void VerifyZipPak(const PakInfo& pak, std::error_code& err)
{
    Reporting(err, [&] {
        LoadedPakInfo record;
        static_cast<PakInfo&>(record) = pak;
        const File file = RawPath::OpenRead(pak.path);
        ZipArchive archive(fileno(file.GetHandle()));

        std::vector<int64_t> offsets;
        record.realChecksum = 0;
        archive.ForEachEntry([&](const ZipEntry& entry) {
            if (TakesEntry(record, entry.name)) {
                record.realChecksum = AddToChecksum(*record.realChecksum, entry);
                offsets.push_back(entry.offset);
            }
            return true;
        });
        if (!MeetsChecksum(record, pak.checksum)) {
            throw std::system_error(filesystem_error::wrong_pak_checksum);
        }

        // The checksum vouches for the stored CRCs; only reading shows that the data matches them.
        const File discard(std::fopen("/dev/null", "wb"));
        ReportHostCall(throw_err, static_cast<bool>(discard));
        for (const int64_t offset : offsets) {
            archive.CopyTo(offset, discard);
        }
    });
}

void ClearPaks()
{
    fsLogs.Verbose("^5Unloading all paks");
    UnloadFrom(0);
    RefreshPaks();
}

} // namespace FS::PakPath
