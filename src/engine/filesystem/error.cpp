// The error categories "filesystem" and "pak dependencies", and the reporting convention.

#include "filesystem/error.h"

#include <array>
#include <cerrno>
#include <string>

namespace FS {
namespace {

// A category whose codes number its texts from 1, in the order of their enumeration; any other code is unknown.
template <size_t COUNT>
class TextTableCategory final : public std::error_category {
public:
    constexpr TextTableCategory(const char* categoryName, std::array<const char*, COUNT> texts)
        : categoryName(categoryName), texts(texts)
    {
    }

    const char* name() const noexcept override { return categoryName; }

    std::string message(int value) const override
    {
        // Code 7 of a table of seven reads texts[6]; 0, negative codes and 8 are unknown.
        const bool known = value >= 1 && static_cast<size_t>(value) <= COUNT;
        return known ? texts[value - 1] : "Unknown error";
    }

private:
    const char* categoryName;
    std::array<const char*, COUNT> texts;
};

// The texts of filesystem_error's codes, in their order.
constexpr std::array FILESYSTEM_TEXTS{
    "Filename contains invalid characters",
    "No such file",
    "No such directory",
    "Pak checksum incorrect",
    "Missing dependency",
    "No file handles available",
    "I/O error",
};
// The codes count from 1, so the last one equals the number of texts, here 7. A new code goes last
// and takes the place of io_error in this check, which notices a missing text but not two in the
// wrong order.
static_assert(FILESYSTEM_TEXTS.size() == static_cast<size_t>(filesystem_error::io_error));
using filesystem_category_impl = TextTableCategory<FILESYSTEM_TEXTS.size()>;

constexpr std::array PAK_DEPENDENCY_TEXTS{"Too many dependencies"};
static_assert(PAK_DEPENDENCY_TEXTS.size() == static_cast<size_t>(pak_dependency_error::too_many_dependencies));

} // namespace

std::error_code throw_err;

const std::error_category& filesystem_category()
{
    // Categories are compared by address, so there must be just one object. As a local static it
    // is also ready for callers that run during static initialization.
    static const filesystem_category_impl category("filesystem", FILESYSTEM_TEXTS);
    return category;
}

const std::error_category& pak_dependency_category()
{
    static const TextTableCategory category("pak dependencies", PAK_DEPENDENCY_TEXTS);
    return category;
}

void ClearErrorCode(std::error_code& err)
{
    // The shared throw_err is left unwritten, so threads that use it at the same time do not race.
    if (&err != &throw_err) {
        err.clear();
    }
}

void SetErrorCode(std::error_code& err, std::error_code value)
{
    // The address decides, not the value: a caller's own error code that happens to be clear is
    // still assigned to.
    if (&err == &throw_err) {
        throw std::system_error(value);
    }
    err = value;
}

void SetErrorCodeFilesystem(std::error_code& err, filesystem_error value)
{
    SetErrorCode(err, value);
}

void SetErrorCodeSystem(std::error_code& err)
{
    // This must directly follow the failed call, since any call in between may change errno.
    SetErrorCode(err, {errno, std::generic_category()});
}

bool ReportHostCall(std::error_code& err, bool succeeded)
{
    // Success erases an earlier error, so a caller that chains operations has to test err between
    // them.
    if (succeeded) {
        ClearErrorCode(err);
    } else {
        SetErrorCodeSystem(err);
    }
    return succeeded;
}

} // namespace FS
