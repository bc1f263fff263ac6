// The error categories "filesystem" and "pak dependencies", and the reporting convention.

#include "filesystem/error.h"

#include <cerrno>
#include <string>

namespace FS {
namespace {

class filesystem_category_impl final : public std::error_category {
public:
    const char* name() const noexcept override { return "filesystem"; }

    std::string message(int value) const override
    {
        switch (static_cast<filesystem_error>(value)) {
        case filesystem_error::invalid_filename:
            return "Filename contains invalid characters";
        case filesystem_error::no_such_file:
            return "No such file";
        case filesystem_error::no_such_directory:
            return "No such directory";
        case filesystem_error::wrong_pak_checksum:
            return "Pak checksum incorrect";
        case filesystem_error::missing_dependency:
            return "Missing dependency";
        case filesystem_error::no_file_handles:
            return "No file handles available";
        case filesystem_error::io_error:
            return "I/O error";
        }
        return "Unknown error";
    }
};

class pak_dependency_category_impl final : public std::error_category {
public:
    const char* name() const noexcept override { return "pak dependencies"; }

    std::string message(int value) const override
    {
        switch (static_cast<pak_dependency_error>(value)) {
        case pak_dependency_error::too_many_dependencies:
            return "Too many dependencies";
        }
        return "Unknown error";
    }
};

} // namespace

std::error_code throw_err;

const std::error_category& filesystem_category()
{
    static const filesystem_category_impl category;
    return category;
}

const std::error_category& pak_dependency_category()
{
    static const pak_dependency_category_impl category;
    return category;
}

void ClearErrorCode(std::error_code& err)
{
    if (&err != &throw_err) {
        err.clear();
    }
}

void SetErrorCode(std::error_code& err, std::error_code value)
{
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
    SetErrorCode(err, {errno, std::generic_category()});
}

bool ReportHostCall(std::error_code& err, bool succeeded)
{
    if (succeeded) {
        ClearErrorCode(err);
    } else {
        SetErrorCodeSystem(err);
    }
    return succeeded;
}

} // namespace FS
