// Package file names (name_version[_checksum].hpk) and the order of versions.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace FS {

// The directory forms end in "/" because listings report directories that way.
constexpr std::string_view PAK_ZIP_EXT = ".hpk";
constexpr std::string_view PAK_DIR_EXT = ".hpkdir/";
constexpr std::string_view LEGACY_PAK_ZIP_EXT = ".lpk";
constexpr std::string_view LEGACY_PAK_DIR_EXT = ".lpkdir/";

// Splits a package file name; the name keeps its directory part and a legacy package has an empty version. When the
// text is not a package file name the result is false and the outputs mean nothing.
bool ParsePakName(std::string_view text, std::string& name, std::string& version, std::optional<uint32_t>& checksum);

// The file name of the zip package.
std::string MakePakName(std::string_view name, std::string_view version, std::optional<uint32_t> checksum = {});

// Negative, zero or positive as a sorts before, with or after b, by Debian's rules for upstream versions.
int VersionCmp(std::string_view a, std::string_view b);

} // namespace FS
