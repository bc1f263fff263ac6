// Correcting the renderer's cvars.
#include "renderer/tr_common/cvars/cvar_range.h"

#include "core/command/command.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/registry.h"
#include "core/cvar/rights.h"

#include <cmath>

// Whoever ran the command that brought the renderer up or led to the frame: the correction is the corrected value's
// setter's, and the fallback for this run the engine's own decision.
void R_SetCvarNow(cvar_t* cvar, const std::string& value)
{
    Cvar::CorrectValue(cvar->name, value);
}

void R_SetCvarForThisRun(cvar_t* cvar, const std::string& value)
{
    const Cmd::EngineWorkScope engineWork;
    Cvar::SetValueForThisRun(cvar->name, value);
}

void AssertCvarRange(cvar_t* cvar, float minimum, float maximum, bool integral, const Log::Logger& log)
{
    if (integral && std::trunc(cvar->value) != static_cast<float>(cvar->integer)) {
        log.Warn("cvar '%s' must be integral (%f)", cvar->name, cvar->value);
        R_SetCvarNow(cvar, Str::Format("%d", cvar->integer));
    }

    if (cvar->value < minimum || std::isnan(cvar->value)) {
        log.Warn("cvar '%s' out of range (%f < %f)", cvar->name, cvar->value, minimum);
        R_SetCvarNow(cvar, Str::Format("%f", minimum));
    } else if (cvar->value > maximum) {
        log.Warn("cvar '%s' out of range (%f > %f)", cvar->name, cvar->value, maximum);
        R_SetCvarNow(cvar, Str::Format("%f", maximum));
    }
}
