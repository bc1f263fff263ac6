// Info strings, "\key\value\key\value": user, server and system information. Keys ignore case.
#pragma once

#include <map>
#include <string>
#include <string_view>

// Size limits of ordinary and "big" info strings, terminator included. Passing a longer one is a drop.
inline constexpr int MAX_INFO_STRING = 1024;
inline constexpr int BIG_INFO_STRING = 8192;

// The value of the first matching pair, or the empty text.
std::string Info_ValueForKey(std::string_view s, std::string_view key);

// Removes every matching pair.
void Info_RemoveKey(std::string& s, std::string_view key, bool big = false);

// Moves the key to the end with its new value; an empty value removes it. False, with a notice, when key or value
// hold '\', ';' or '"' (nothing changes) or when the pair does not fit (the key is then absent).
bool Info_SetValueForKey(std::string& s, std::string_view key, std::string_view value, bool big = false);

void Info_Print(std::string_view s);

// Here keys compare exactly, and no size limit applies.
using InfoMap = std::map<std::string, std::string>;
InfoMap InfoStringToMap(std::string_view s);
std::string InfoMapToString(const InfoMap& map);
