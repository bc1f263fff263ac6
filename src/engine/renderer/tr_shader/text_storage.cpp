// Reading and keeping the texts that materials and skins are made from.
#include "renderer/tr_shader/text_storage.h"

#include <algorithm>

#include "renderer/tr_common/globals/globals.h"

std::optional<std::string> R_ReadTextFile(const std::string& path)
{
    void* buffer = nullptr;
    ri.FS_ReadFile(path.c_str(), &buffer);
    if (!buffer) {
        return std::nullopt;
    }
    std::string text(static_cast<const char*>(buffer));
    ri.FS_FreeFile(buffer);
    return text;
}

const char* R_HunkString(std::string_view text)
{
    const std::span<char> copy = R_HunkArray<char>(text.size() + 1);
    std::ranges::copy(text, copy.begin());
    return copy.data();
}
