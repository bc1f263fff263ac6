// A directory for one test.
#include "support/scratch_directory.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace Support {

// Makes a uniquely named directory for a test, reads and writes files in it by relative path, and
// removes the whole tree at the end. The path starts as a template, whose six X characters mkdtemp
// replaces in place.
ScratchDirectory::ScratchDirectory() : path(fs::canonical(fs::temp_directory_path()) / "halvane-test-XXXXXX")
{
    if (!mkdtemp(path.data())) {
        throw std::system_error(errno, std::generic_category(), path);
    }
}

ScratchDirectory::~ScratchDirectory()
{
    // An exception leaving a destructor would end the program, so a failed removal is ignored.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void ScratchDirectory::Write(std::string_view relative, std::string_view contents) const
{
    fs::create_directories(fs::path(Path(relative)).parent_path());
    std::ofstream(Path(relative), std::ios::binary) << contents;
}

std::string ScratchDirectory::Read(std::string_view relative) const
{
    std::ifstream file(Path(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

bool ScratchDirectory::Exists(std::string_view relative) const
{
    return fs::exists(Path(relative));
}

} // namespace Support
