// Starting and stopping FreeType.
#include "renderer/tr_font/library.h"

#include "core/log/log.h"
#include "renderer/tr_font/registry.h"

#include <ft2build.h>
#include FT_FREETYPE_H

void R_InitFreeType()
{
    if (FT_Init_FreeType(&ftLibrary) != FT_Err_Ok) {
        Log::Warn("R_InitFreeType: Unable to initialize FreeType.");
        ftLibrary = nullptr;
    }
}

void R_ShutdownFreeType()
{
    if (ftLibrary) {
        // Not one reference of each: the faces die with FreeType, so no font may be left to use them.
        R_ReleaseAllFonts();
        FT_Done_FreeType(ftLibrary);
        ftLibrary = nullptr;
    }
}
