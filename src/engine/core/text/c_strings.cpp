// Terminated texts in fixed buffers.
#include "core/text/c_strings.h"

#include "core/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"

#include <cstring>

// Copies, appends, searches and formats terminated text in fixed buffers. Writes into a caller's
// buffer all end in the string_view overload of Mv_strncpyz, which checks the destination and cuts
// what does not fit, while StoreInRing writes to a static buffer of its own.
void Mv_strncpyz(char* dest, const char* src, int destSize)
{
    if (dest && !src) {
        Sys::Drop("Mv_strncpyz: NULL src");
    }
    Mv_strncpyz(dest, std::string_view(src ? src : ""), destSize);
}

void Mv_strncpyz(char* dest, std::string_view src, int destSize)
{
    if (!dest) {
        Sys::Drop("Mv_strncpyz: NULL dest");
    }
    if (destSize < 1) {
        Sys::Drop("Mv_strncpyz: destsize < 1");
    }
    // copy returns how many bytes it wrote, at most destSize - 1, so the terminator lands right
    // behind them: "abcdef" into 4 bytes leaves "abc" and the terminator at index 3.
    dest[src.copy(dest, destSize - 1)] = '\0';
}

void Mv_strcat(char* dest, int size, const char* src)
{
    const int length = static_cast<int>(std::strlen(dest));
    if (length >= size) {
        Sys::Error("Mv_strcat: already overflowed");
    }
    Mv_strncpyz(dest + length, src, size - length);
}

const char* Mv_stristr(const char* s, const char* find)
{
    const size_t position = Str::IFind(s, find);
    return position == std::string_view::npos ? nullptr : s + position;
}

void Str::detail::StoreFormatted(char* dest, int size, std::string_view text)
{
    Mv_strncpyz(dest, text, size);
    if (text.size() >= static_cast<size_t>(size)) {
        Log::Notice("Com_sprintf: Output length %d too short, %d bytes required.\n", size, text.size() + 1);
    }
}

const char* Str::detail::StoreInRing(std::string_view text)
{
    constexpr size_t RING_SIZE = 32000;
    static char ring[RING_SIZE];
    static size_t writeIndex = 0;

    if (text.size() >= RING_SIZE) {
        Sys::Drop("Attempted to overrun string in call to va()");
    }
    // A text is never split across the end: at index 31990, one of 20 bytes starts again at 0,
    // over the oldest results.
    if (writeIndex + text.size() >= RING_SIZE - 1) {
        writeIndex = 0;
    }
    char* const copy = ring + writeIndex;
    copy[text.copy(copy, text.size())] = '\0';
    writeIndex += text.size() + 1;
    return copy;
}
