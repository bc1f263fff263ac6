// Path texts: joining, splitting, and the rule that keeps a relative path below its root.

#pragma once

#include <string>
#include <string_view>

namespace FS::Path {

// Joins with one "/" unless base ends in one; an empty part yields the other. Nothing else is normalised.
std::string Build(std::string_view base, std::string_view path);

// The last component's text from its last "." on; "/" for a path that ends in "/"; otherwise empty.
std::string_view Extension(std::string_view path);

// The path without its extension; "/" for a path that ends in "/".
std::string StripExtension(std::string_view path);

// The text before the last "/"; empty when there is none.
std::string_view DirName(std::string_view path);

// A valid path is not empty, holds only ASCII letters, digits and "+-_~./", and has no "." or "/" at either end or
// after another of the two. It therefore cannot leave the directory that it is joined to.
bool IsValid(std::string_view path);

// As IsValid, but the path may be empty (the root itself) or end in "/".
bool IsValidDirectory(std::string_view path);

} // namespace FS::Path
