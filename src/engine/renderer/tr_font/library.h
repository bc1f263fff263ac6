// The FreeType instance behind all fonts.
#pragma once

struct FT_LibraryRec_;

// Null while the renderer is down, or when FreeType could not start; there are then no fonts.
inline FT_LibraryRec_* ftLibrary;

// FreeType measures outlines in this many parts of a pixel.
inline constexpr int SUBPIXELS = 64;

void R_InitFreeType();

// Releases every font first.
void R_ShutdownFreeType();
