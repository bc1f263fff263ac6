// The cvars of the graphical console.
#include "client/console/cvars.h"

// Holds the graphical console's settings as shared pointers, which stay null until one of the two
// functions below fetches them. Con_Prepare fetches the general ones first, since the commands it
// registers afterwards read them, as Con_ToggleConsole_f does with con_autoclear. The font
// settings are fetched separately and are latched. The layout and drawing code then reads all
// these values through the pointers at each frame.
cvar_t* con_animationSpeed;
cvar_t* con_animationType;
cvar_t* con_autoclear;
cvar_t* con_scrollLock;
cvar_t* con_prompt;
cvar_t* con_height;
cvar_t* con_colorRed;
cvar_t* con_colorGreen;
cvar_t* con_colorBlue;
cvar_t* con_colorAlpha;
cvar_t* con_margin;
cvar_t* con_horizontalPadding;
cvar_t* con_borderWidth;
cvar_t* con_borderColorRed;
cvar_t* con_borderColorGreen;
cvar_t* con_borderColorBlue;
cvar_t* con_borderColorAlpha;
cvar_t* con_debug;
cvar_t* cl_consoleFont;
cvar_t* cl_consoleFontSize;
cvar_t* cl_consoleFontScaling;

void Con_CreateCvars()
{
    con_animationSpeed = Cvar_Get("con_animationSpeed", "3", Cvar::NONE);
    con_animationType = Cvar_Get("con_animationType", "2", Cvar::NONE);
    con_autoclear = Cvar_Get("con_autoclear", "1", Cvar::NONE);
    con_scrollLock = Cvar_Get("con_scrollLock", "2", Cvar::NONE);
    con_prompt = Cvar_Get("con_prompt", "^3->", Cvar::NONE);
    // ComputeUsableLayout falls back on these defaults, so this one must stay between 1 and 100
    // and not below the default of con_margin, here 55 against 10.
    con_height = Cvar_Get("con_height", "55", Cvar::NONE);
    con_colorRed = Cvar_Get("con_colorRed", "0", Cvar::NONE);
    con_colorGreen = Cvar_Get("con_colorGreen", "0.18", Cvar::NONE);
    con_colorBlue = Cvar_Get("con_colorBlue", "0.3", Cvar::NONE);
    con_colorAlpha = Cvar_Get("con_colorAlpha", "0.5", Cvar::NONE);
    con_margin = Cvar_Get("con_margin", "10", Cvar::NONE);
    con_horizontalPadding = Cvar_Get("con_horizontalPadding", "0", Cvar::NONE);
    con_borderWidth = Cvar_Get("con_borderWidth", "1", Cvar::NONE);
    con_borderColorRed = Cvar_Get("con_borderColorRed", "1", Cvar::NONE);
    con_borderColorGreen = Cvar_Get("con_borderColorGreen", "1", Cvar::NONE);
    con_borderColorBlue = Cvar_Get("con_borderColorBlue", "1", Cvar::NONE);
    con_borderColorAlpha = Cvar_Get("con_borderColorAlpha", "0.2", Cvar::NONE);
    con_debug = Cvar_Get("con_debug", "0", Cvar::NONE);
}

void Con_CreateFontCvars()
{
    // A latched value changes at the next such call, not while the font is in use.
    cl_consoleFont = Cvar_Get("cl_consoleFont", "fonts/unifont.ttf", Cvar::LEGACY_LATCH);
    cl_consoleFontSize = Cvar_Get("cl_consoleFontSize", "16", Cvar::LEGACY_LATCH);
    cl_consoleFontScaling = Cvar_Get("cl_consoleFontScaling", "1", Cvar::LEGACY_LATCH);
}
