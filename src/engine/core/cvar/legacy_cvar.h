// Cvars as the older layer sees them: a pointer to a view whose numbers are always up to date. Main thread only.
#pragma once

#include "core/cvar/flags.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

// Only `modified` may be written by its users. The address is valid for the life of the process.
struct cvar_t {
    std::string name;
    std::string string;
    std::string resetString;
    std::optional<std::string> latchedString; // of a LEGACY_LATCH cvar, until the next Cvar_Get
    int flags = 0;                            // as of the last registration
    bool modified = false;
    int modificationCount = 0;
    float value = 0;
    int integer = 0;
};

// Registers the name, or registers it again: flags are added and a latched text comes into force. Null only for an
// invalid name. Never use it on a typed cvar, whose object it would detach.
cvar_t* Cvar_Get(const char* name, const char* defaultValue, int flags);

// A forced set: INIT and ROM cvars accept it. A null value resets.
void Cvar_Set(const char* name, const char* value);
void Cvar_Set(std::string_view name, std::string_view value);
void Cvar_Reset(std::string_view name);

// A forced set that does not wait for a restart, for correcting a LEGACY_LATCH cvar that is about to be used.
void Cvar_SetImmediately(std::string_view name, std::string_view value);

// 0 or the empty text when there is no such cvar.
float Cvar_VariableValue(const char* name);
int Cvar_VariableIntegerValue(const char* name);
const char* Cvar_VariableString(const char* name);

// The info string of the cvars that carry one of `bits`.
std::string Cvar_InfoString(int bits, bool big = false);

namespace Cvar {
void FillInfoMap(int bits, std::map<std::string, std::string>& map);
}
