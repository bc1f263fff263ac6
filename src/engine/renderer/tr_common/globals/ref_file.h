// A whole file, read through the engine's services and given back however its reader ends.
#pragma once

#include "core/byte_reader.h"
#include "renderer/tr_common/globals/globals.h"

#include <string>

// Main thread only. Files must be released in reverse order of reading, which scopes see to.
class RefFile {
public:
    explicit RefFile(const std::string& path) : length(ri.FS_ReadFile(path.c_str(), &buffer)) {}
    RefFile(const RefFile&) = delete;
    RefFile& operator=(const RefFile&) = delete;

    ~RefFile()
    {
        if (buffer) {
            ri.FS_FreeFile(buffer);
        }
    }

    // False when the file could not be read.
    explicit operator bool() const { return buffer && length >= 0; }

    // A zero byte follows them.
    Util::ByteSpan Bytes() const { return {static_cast<const uint8_t*>(buffer), *this ? size_t(length) : 0}; }

private:
    void* buffer = nullptr;
    int length;
};
