// Path texts.

#include "filesystem/path.h"

#include "core/text/strings.h"

namespace FS::Path {
namespace {

// Handles paths purely as text and never asks the host about them. The splitting functions look
// only at separators, so they also take texts that the validity checks refuse.
bool IsSeparator(char c)
{
    return c == '.' || c == '/';
}

bool IsNameCharacter(char c)
{
    return Str::IsAlnum(c) || c == '+' || c == '-' || c == '_' || c == '~';
}

} // namespace

std::string Build(std::string_view base, std::string_view path)
{
    std::string joined(base);
    if (!base.empty() && !path.empty() && !base.ends_with('/')) {
        joined += '/';
    }
    joined += path;
    return joined;
}

std::string_view Extension(std::string_view path)
{
    if (path.ends_with('/')) {
        return "/";
    }
    // Searching for both characters at once keeps a dot in a directory name from counting: "a.b/c"
    // stops at the "/" and yields nothing, "a/b.c" yields ".c".
    const size_t separator = path.find_last_of("./");
    return separator != path.npos && path[separator] == '.' ? path.substr(separator) : std::string_view();
}

std::string StripExtension(std::string_view path)
{
    if (path.ends_with('/')) {
        return "/";
    }
    path.remove_suffix(Extension(path).size());
    return std::string(path);
}

std::string_view DirName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == path.npos ? std::string_view() : path.substr(0, slash);
}

bool IsValidDirectory(std::string_view path)
{
    // Starting as if after a "/" refuses a leading separator, so ".." fails at once, while an
    // empty path passes.
    char previous = '/';
    for (const char c : path) {
        if (IsSeparator(c) ? IsSeparator(previous) : !IsNameCharacter(c)) {
            return false;
        }
        previous = c;
    }
    return previous != '.';
}

bool IsValid(std::string_view path)
{
    return !path.empty() && !path.ends_with('/') && IsValidDirectory(path);
}

} // namespace FS::Path
