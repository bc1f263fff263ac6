// The operations of handles.h that take a whole file or directory at once.

#include "core/log/log.h"
#include "filesystem/handles.h"
#include "filesystem/home_path.h"
#include "filesystem/pak_path.h"

namespace {

// Allocated with new[] because FS_FreeFileList releases each name with delete[].
char* NewText(std::string_view text)
{
    char* copy = new char[text.size() + 1];
    copy[text.copy(copy, text.size())] = '\0';
    return copy;
}

} // namespace

// Returns the length, or a negative value on failure. A null buffer only asks for the length.
// Otherwise *buffer gets an array to release with FS_FreeFile, or null on failure; an empty file
// still gives an array, holding just the terminator.
int FS_ReadFile(std::string_view path, void** buffer)
{
    fileHandle_t handle;
    int length = FS_FOpenFileRead(path, &handle);
    if (buffer) {
        std::unique_ptr<char[]> content;
        if (length >= 0) {
            content.reset(new char[length + 1]);
            content[length] = '\0';
            // A short read fails the whole call, so no partial content gets out.
            if (FS_Read(content.get(), length, handle) != length) {
                content.reset();
                length = -1;
            }
        }
        *buffer = content.release();
    }
    FS_FCloseFile(handle);
    return length;
}

void FS_FreeFile(void* buffer)
{
    delete[] static_cast<char*>(buffer);
}

bool FS_WriteFile(std::string_view path, const void* buffer, int length)
{
    // Remains the result for a negative length, which fails without opening the file.
    std::error_code err = std::make_error_code(std::errc::invalid_argument);
    if (length >= 0) {
        FS::Reporting(err, [&] {
            FS::File file = FS::HomePath::OpenMode(path, FS::openMode_t::MODE_WRITE);
            file.Write(buffer, length);
            file.Close();
        });
    }
    if (err) {
        Log::Notice("Failed to write file '%s': %s\n", path, err.message());
    }
    return !err;
}

bool FS_Rename(std::string_view from, std::string_view to)
{
    std::error_code err;
    // MoveFile takes the destination first.
    FS::HomePath::MoveFile(to, from, err);
    if (err) {
        Log::Notice("Failed to move '%s' to '%s': %s\n", from, to, err.message());
    }
    return !err;
}

bool FS_FileExists(std::string_view path)
{
    return FS::PakPath::FileExists(path) || FS::HomePath::FileExists(path);
}

char** FS_ListFiles(std::string_view directory, const char* extension, int* count)
{
    const std::string_view suffix = extension ? extension : "";
    const bool dirsOnly = suffix == "/";
    std::vector<std::string> names;
    const auto take = [&](std::string_view name) {
        // A trailing '/' marks a directory. With the extension "/", the entry "maps/" is listed as
        // "maps"; with any other, or none, directories are left out.
        if (name.ends_with(suffix) && name.ends_with('/') == dirsOnly) {
            names.emplace_back(name.substr(0, name.size() - dirsOnly));
        }
    };

    // An error in one source does not discard the names from the other. A name found in both is
    // listed twice.
    std::error_code ignored;
    for (const std::string& name : FS::PakPath::ListFiles(directory, ignored)) {
        take(name);
    }
    for (auto files = FS::HomePath::ListFiles(directory, ignored); !files.Finished(); files.Advance(ignored)) {
        take(files.Current());
    }

    // The parentheses zero the array, so the extra last slot stays null and ends the list for
    // FS_FreeFileList.
    char** list = new char*[names.size() + 1]();
    for (size_t i = 0; i < names.size(); i++) {
        list[i] = NewText(names[i]);
    }
    *count = static_cast<int>(names.size());
    return list;
}

void FS_FreeFileList(char** list)
{
    for (char** name = list; name && *name; name++) {
        delete[] * name;
    }
    delete[] list;
}
