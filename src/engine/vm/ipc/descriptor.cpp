// Closes owned descriptors and words system errors.
#include "vm/ipc/descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

void NaClGetLastErrorString(char buffer[ERROR_TEXT_SIZE])
{
    const std::string text = std::generic_category().message(errno);
    // Copies at most 255 characters and returns how many, so the terminator always lands inside
    // the buffer and a longer text is cut.
    buffer[text.copy(buffer, ERROR_TEXT_SIZE - 1)] = '\0';
}

namespace IPC {

Handle::~Handle()
{
    // A handle that was released or moved from holds INVALID_HANDLE and closes nothing.
    if (descriptor != INVALID_HANDLE) {
        close(descriptor);
    }
}

std::string LastErrorText()
{
    char buffer[ERROR_TEXT_SIZE];
    NaClGetLastErrorString(buffer);
    return buffer;
}

} // namespace IPC
