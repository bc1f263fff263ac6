// Whole-file operations on the engine's file handles. The engine closes whatever a drop leaves open.
#include "module/files.h"

#include "core/text/strings.h"
#include "module/module.h"

namespace Module {
namespace {

// Turns each whole-file operation into a few requests: open, transfer and close, with no handle
// kept between calls. A handle of 0 means that the open failed. Listing needs no handle, only this
// limit for the packed names.
constexpr int LIST_SIZE = 64 << 10;

// (result, handle)
std::tuple<int, fileHandle_t> Open(std::string_view path, fsMode_t mode, bool wantHandle = true)
{
    return Ask<VM::OpenFileMsg>(path, wantHandle, static_cast<int>(mode));
}

} // namespace

bool FileExists(std::string_view path)
{
    // No handle is asked for, so there is none to close.
    return std::get<0>(Open(path, fsMode_t::FS_READ, false)) > 0;
}

std::optional<std::string> ReadFile(std::string_view path)
{
    const auto [length, handle] = Open(path, fsMode_t::FS_READ);
    if (handle == 0) {
        return std::nullopt;
    }
    auto [content, count] = Ask<VM::ReadFileMsg>(handle, length);
    Send<VM::CloseFileMsg>(handle);
    // A short read counts as failure, while an empty file gives an empty text, since both counts
    // are 0.
    return count == length ? std::optional(std::move(content)) : std::nullopt;
}

bool WriteFile(std::string_view path, std::string_view content, fsMode_t mode)
{
    const fileHandle_t handle = std::get<1>(Open(path, mode));
    if (handle == 0) {
        return false;
    }
    const int count = Ask<VM::WriteFileMsg>(handle, content);
    Send<VM::CloseFileMsg>(handle);
    return count == std::ssize(content);
}

std::vector<std::string> ListFiles(std::string_view directory, std::string_view extension)
{
    const auto [count, packed] = Ask<VM::ListFilesMsg>(directory, extension, LIST_SIZE);
    const std::vector<std::string_view> names = Str::Split(packed, '\0');
    // Only the first `count` pieces are names; what Split yields after them is dropped.
    return {names.begin(), names.begin() + count};
}

} // namespace Module
