// The texts of the file system's error categories, which the engine's warnings quote.

#include "filesystem/error.h"

#include <gtest/gtest.h>

namespace {

using FS::filesystem_error;
using FS::pak_dependency_error;

// The enumerators convert to std::error_code by themselves, and their type selects the category,
// so the first columns test that link as well as the texts. The numbers given with a category lie
// just outside the named codes. Code 0, by convention success, is unknown here too.
TEST(ErrorCategories, NameEachCodeAndCallEveryOtherUnknown)
{
    const struct {
        std::error_code code;
        const char* category;
        const char* text;
    } cases[] = {
        {filesystem_error::invalid_filename, "filesystem", "Filename contains invalid characters"},
        {filesystem_error::no_such_file, "filesystem", "No such file"},
        {filesystem_error::no_such_directory, "filesystem", "No such directory"},
        {filesystem_error::wrong_pak_checksum, "filesystem", "Pak checksum incorrect"},
        {filesystem_error::missing_dependency, "filesystem", "Missing dependency"},
        {filesystem_error::no_file_handles, "filesystem", "No file handles available"},
        {filesystem_error::io_error, "filesystem", "I/O error"},
        {{0, FS::filesystem_category()}, "filesystem", "Unknown error"},
        {{8, FS::filesystem_category()}, "filesystem", "Unknown error"},
        {{-1, FS::filesystem_category()}, "filesystem", "Unknown error"},
        {pak_dependency_error::too_many_dependencies, "pak dependencies", "Too many dependencies"},
        {{0, FS::pak_dependency_category()}, "pak dependencies", "Unknown error"},
        {{2, FS::pak_dependency_category()}, "pak dependencies", "Unknown error"},
    };
    for (const auto& expected : cases) {
        // name() returns a C string, so it needs a comparison of characters, not of pointers;
        // message() returns a std::string. The code's number is printed because several rows share
        // the text "Unknown error".
        EXPECT_STREQ(expected.code.category().name(), expected.category) << expected.code.value();
        EXPECT_EQ(expected.code.message(), expected.text) << expected.category << " " << expected.code.value();
    }
}

} // namespace
