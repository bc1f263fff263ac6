// A directory for one test, removed with all it holds.
#pragma once

#include <string>
#include <string_view>

namespace Support {

class ScratchDirectory {
public:
    ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    // Absolute and canonical.
    const std::string& Path() const { return path; }
    std::string Path(std::string_view relative) const { return path + '/' + std::string(relative); }

    // Creates missing directories.
    void Write(std::string_view relative, std::string_view contents) const;

    // The empty text when there is no such file.
    std::string Read(std::string_view relative) const;
    bool Exists(std::string_view relative) const;

private:
    std::string path;
};

} // namespace Support
