// Correcting the renderer's cvars.
#pragma once

#include "core/log/log.h"

struct cvar_t;

// Sets a cvar so that the value is in force at once, even when the cvar is latched.
void R_SetCvarNow(cvar_t* cvar, const std::string& value);

// The same for a value that the renderer puts in place of a setting that it cannot use: the configuration archive goes
// on saving the setting that was there.
void R_SetCvarForThisRun(cvar_t* cvar, const std::string& value);

// Brings a cvar into a range at once, with a warning.
void AssertCvarRange(cvar_t* cvar, float minimum, float maximum, bool integral,
                     const Log::Logger& log = Log::defaultLogger);
