// How file-system operations report failure.
//
// Every operation that can fail takes a std::error_code& last. Success clears it; failure stores the error, and the
// result is empty or zero. With FS::throw_err, the default, failure throws std::system_error instead.

#pragma once

#include <system_error>

namespace FS {

// The codes of the category "filesystem". Failures of the host carry errno in the generic category.
enum class filesystem_error {
    invalid_filename = 1,
    no_such_file,
    no_such_directory,
    wrong_pak_checksum,
    missing_dependency,
    no_file_handles,
    io_error,
};

const std::error_category& filesystem_category();

inline std::error_code make_error_code(filesystem_error value)
{
    return {static_cast<int>(value), filesystem_category()};
}

// The codes of the category "pak dependencies": the bounds that this engine sets on what loading one package takes in.
enum class pak_dependency_error {
    too_many_dependencies = 1,
};

const std::error_category& pak_dependency_category();

inline std::error_code make_error_code(pak_dependency_error value)
{
    return {static_cast<int>(value), pak_dependency_category()};
}

// Recognised by its address and never written, so it always tests as "no error".
extern std::error_code throw_err;

void ClearErrorCode(std::error_code& err);
void SetErrorCode(std::error_code& err, std::error_code value);
void SetErrorCodeFilesystem(std::error_code& err, filesystem_error value);
// Reports the current errno.
void SetErrorCodeSystem(std::error_code& err);
// Clears err when a call of the host succeeded and reports errno when it did not. Returns succeeded.
bool ReportHostCall(std::error_code& err, bool succeeded);

// Runs an operation that is written with the throwing forms, and reports its outcome through err.
template <typename Operation>
auto Reporting(std::error_code& err, Operation operation) -> decltype(operation())
{
    try {
        ClearErrorCode(err);
        return operation();
    } catch (const std::system_error& error) {
        SetErrorCode(err, error.code());
        return decltype(operation())();
    }
}

} // namespace FS

template <>
struct std::is_error_code_enum<FS::filesystem_error> : std::true_type {
};

template <>
struct std::is_error_code_enum<FS::pak_dependency_error> : std::true_type {
};
