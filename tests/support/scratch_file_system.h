// A virtual file system for one test: a scratch home path, and packages made from files given in memory.
//
//     Support::ScratchFileSystem fs;
//     fs.LoadPak("base", {{"scripts/a.shader", text}, {"maps/a.bsp", bytes}});

#pragma once

#include "support/scratch_directory.h"

#include <vector>

namespace Support {

struct PakFile {
    std::string path;
    std::string content;
    bool isSymlink = false; // the content is then the target; zip packages only
};

// Only one may exist at a time. The lib path is the build's bin directory.
class ScratchFileSystem {
public:
    ScratchFileSystem();
    ~ScratchFileSystem();

    const ScratchDirectory& Home() const { return home; }

    // Makes a package available in "pkg" of the home path, such as "base_1.hpk" or "base_1.hpkdir/", and returns its
    // path on the host. A zip keeps the order of the files.
    std::string AddPak(std::string_view fileName, const std::vector<PakFile>& files) const;

    // Adds and loads version 1 of a zip package; throws when that fails. Packages loaded earlier keep their paths.
    void LoadPak(std::string_view name, const std::vector<PakFile>& files) const;

    // Makes the packages that the build has put into bin/pkg available too.
    void AddBuiltPaks() const;

private:
    ScratchDirectory home;
};

} // namespace Support
